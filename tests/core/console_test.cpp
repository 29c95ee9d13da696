// The command buffer, aliases, variables, and the console's ring of lines.
#include "core/command.h"
#include "core/console.h"
#include "core/hooks.h"
#include "support/support.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::EndsWith;

namespace {

// Runs console text through the command buffer and compares what it prints, then checks how
// variables are changed and archived and how the console wraps and logs lines. The Commands
// fixture mounts a temporary folder, starts the commands and registers the variables; Run adds
// text and executes the buffer once. Text held back by a wait stays in the buffer, so an empty Run
// plays the next frame.
Cvar first{"first", "0x10", CVAR_ARCHIVE};
Cvar second{"second", "two", CVAR_ARCHIVE | CVAR_SERVER};

class Commands : public testing::Test {
protected:
    void SetUp() override
    {
        // The command line is what stuffcmds runs later: "-game" ends the first +echo, while the
        // dash inside "two-three" does not end the second.
        dir.Mount({"+echo", "one", "-game", "x", "+echo", "two-three"});
        Cmd_Init();
        Cvar_RegisterVariables(first, developer, second);
    }

    static std::string Run(std::string_view text)
    {
        Cbuf_AddText(text);
        return OutputOf(Cbuf_Execute);
    }

    TempDir dir;
};

TEST_F(Commands, LinesAreSplitAndRun)
{
    // The cases share one state: the second alias go replaces the first. Aliases are found in any
    // case, as GO shows, but commands are not, as ECHO shows. An unquoted // drops the rest of its
    // line, semicolons included, and an open quote ends with the line.
    const std::pair<const char*, const char*> cases[] = {
        {"echo a;echo b", "a \nb \n"},
        {"echo \"a;b\" \"c//d\"", "a;b c//d \n"},
        {"echo a/b c//d;echo e\necho f", "a/b c \nf \n"},
        {"echo \"open\necho next", "open \nnext \n"},
        {"alias go \"echo 1;echo 2\";GO;echo 3", "1 \n2 \n3 \n"},
        {"alias go echo again;alias", "Current alias commands:\ngo : echo again \n\n"},
        {"ECHO", "Unknown command \"ECHO\"\n"},
        {"first;first 5 6;first", "\"first\" is \"0x10\"\n\"first\" is \"5\"\n"},
        {"stuffcmds;echo last", "one \ntwo \nlast \n"},
        {"exec none", "FindFile: can't find none\ncouldn't exec none\n"},
    };
    for (const auto& [text, printed] : cases)
        EXPECT_EQ(Run(text), printed) << text;
}

TEST_F(Commands, AScriptRunsBeforeWhatFollowsAndWaitHoldsBoth)
{
    dir.Write("kx1/a.cfg", "echo 1\nwait\nwait\necho 2\n");
    // The script goes in ahead of "echo 3", and each wait ends one execution: the first Run prints
    // 1, the second nothing, the third 2 and 3.
    EXPECT_THAT(Run("exec a.cfg;echo 3"), EndsWith("execing a.cfg\n1 \n"));
    EXPECT_EQ(Run(""), "");
    EXPECT_EQ(Run(""), "2 \n3 \n");
}

TEST_F(Commands, EndlessExpansionIsStoppedAndTheRestRuns)
{
    dir.Write("kx1/self.cfg", "exec self.cfg\n" + std::string(1 << 20, ' ') + '\n');
    EXPECT_EQ(Run("alias a \"b;b\";alias b \"a;a\";alias ok echo ok;a;ok\n"),
              "\"a\" expands without end, stopped\n\"b\" expands without end, stopped\nok \n");
    EXPECT_THAT(Run("exec self.cfg;ok\n"),
                EndsWith("\"self.cfg\" expands without end, stopped\nok \n"));

    // An alias that waits may call itself forever, so the count of expansions must not add up over
    // frames.
    Run("alias tick \"echo tick;wait;tick\";tick\n");
    for (int frame = 0; frame < 5000; ++frame)
        ASSERT_EQ(Run(""), "tick \n");
}

TEST_F(Commands, AClientReachesNeitherAliasesNorVariables)
{
    Run("alias killall first 1\n");
    Cmd_ExecuteString("killall", CommandSource::Client);
    Cmd_ExecuteString("first 2", CommandSource::Client);
    // Executes anything the alias might have left in the buffer, so that a late change would show
    // as well.
    Run("");
    EXPECT_EQ(first.value, 16);
}

TEST_F(Commands, NamesAreTakenOnce)
{
    Cvar twin{"first", "1"};
    Cvar echo{"echo", "1"};
    // Variables and commands share one set of names, so all four pairings of old and new are
    // refused.
    EXPECT_EQ(OutputOf([&] {
                  Cvar_RegisterVariables(twin, echo);
                  Cmd_AddCommand("first", [] {});
                  Cmd_AddCommand("echo", [] {});
              }),
              "Can't register variable first, allready defined\n"
              "Cvar_RegisterVariable: echo is a command\n"
              "Cmd_AddCommand: first already defined as a var\n"
              "Cmd_AddCommand: echo already defined\n");
}

TEST_F(Commands, VariablesAnnounceChangesAndAreArchivedNewestFirst)
{
    static int announced = 0;
    core_hooks.server_variable_changed = [](const Cvar&) { ++announced; };
    Cvar_Set("second", "two");
    Cvar_SetValue("first", 0.5f);
    Cvar_Set("second", "a b");
    // Only the last change counts: "two" was already the value of second, and first lacks
    // CVAR_SERVER.
    EXPECT_EQ(announced, 1);

    std::string script;
    Cvar_WriteVariables(script);
    EXPECT_EQ(script, "second \"a b\"\nfirst \"0.500000\"\n");
}

std::vector<std::string> LastLines(int count)
{
    std::vector<std::string> lines;
    for (int number = con_current - count + 1; number <= con_current; ++number) {
        const std::string_view line = Con_Line(number);
        // On a blank line find_last_not_of gives npos, and npos + 1 is 0, which leaves an empty
        // string.
        lines.emplace_back(line.substr(0, line.find_last_not_of(' ') + 1));
    }
    return lines;
}

TEST(Console, WrapsWordsAndKeepsThemThroughAResize)
{
    Con_Init(true);
    Con_CheckResize(8 * 12); // ten columns
    Con_Print("ab");
    // A word that does not fit moves to the next line, and one longer than a line is split. The \r
    // starts its line over, so "b" replaces "gone". After \2 each letter has 0x80 added: 'h',
    // 0x68, becomes 0xE8.
    Con_Print("cd efghijk\n\nx abcdefghijklm\ngone\rb\n");
    Con_Print("\2hi\n");
    EXPECT_THAT(LastLines(7),
                ElementsAre("abcd", "efghijk", "", "x abcdefgh", "ijklm", "b", "\xE8\xE9"));

    // Four columns now. Kept lines are cut, not wrapped again: "ijklm" becomes "ijkl".
    Con_CheckResize(8 * 6);
    EXPECT_THAT(LastLines(4), ElementsAre("x ab", "ijkl", "b", "\xE8\xE9"));
}

TEST(Console, APrintRedrawsOnceAndIsLogged)
{
    const TempDir dir;
    dir.Write("kx1/vconsole.log", "an earlier run\n");
    dir.Mount({"-condebug"});
    Con_Init(true);

    // Prints from within the redraw, which must not cause another redraw or it would never end.
    // Con_SafePrintf causes none, so the line is logged once.
    core_hooks.printed = [] { Con_Printf("from the redraw\n"); };
    Con_Printf("one\n");
    Con_SafePrintf("two\n");
    Con_DPrintf("hidden\n");
    EXPECT_EQ(dir.Read("kx1/vconsole.log"), "Console initialized.\none\nfrom the redraw\ntwo\n");
}

} // namespace
