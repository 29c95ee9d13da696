// Key names, bindings, the dispatcher, and the two lines that can be typed into.
#include "ui/interface.h"

#include "core/command.h"
#include "core/console.h"
#include "renderer/video.h"
#include "scene/scene.h"
#include "ui/console_view.h"
#include "ui/line_input.h"

#include <numeric>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Outside the fixture because the probe commands are lambdas without captures. Probed() empties it
// between checks.
std::vector<std::string> probed;

class Keys : public Interface {
protected:
    static void AddProbes()
    {
        // One handler serves all five names, since Cmd_Argv(0) tells which ran. For a button
        // command the arguments hold the key's number, as in "+probe 49".
        for (const char* name : {"probe", "+probe", "-probe", "+other", "-other"})
            Cmd_AddCommand(name, [] { probed.push_back(Cmd_Argv(0) + ' ' + Cmd_Args()); });
    }

    void StartAtConsole()
    {
        Boot();
        AddProbes();
        Execute("toggleconsole");
    }

    static std::vector<std::string> Probed()
    {
        // Commands still waiting in the buffer run first, so that keys sent by a bare Key_Event
        // are counted too.
        Cbuf_Execute();
        return std::exchange(probed, {});
    }
};

// More lines than the ring keeps at any width, "line 001" and up.
constexpr int NUMBERED_LINES = 600;

void PrintNumberedLines()
{
    // Three digits at a fixed place are what both readers of these lines rely on:
    // OldestNumberedLineKept cuts them out and NumberedLinesShown looks for them on the screen.
    for (int line = 1; line <= NUMBERED_LINES; ++line)
        Con_Print(COM_FormatTemp("line %03d\n", line));
}

// What the console shows once scrolled all the way back, if it has room for `rows` lines.
std::vector<int> OldestKeptLines(size_t rows)
{
    std::vector<int> lines(rows);
    // A ring of 400 lines would have 201 as its oldest number, 600 - 400 + 1. This holds only
    // after PrintNumberedLines has filled the ring.
    std::iota(lines.begin(), lines.end(), NUMBERED_LINES - con_totallines + 1);
    return lines;
}

// The number of the oldest of them that the ring holds.
int OldestNumberedLineKept()
{
    // The ring's con_totallines lines end at con_current. Blank ones come first if the text has
    // not filled it, and are passed over.
    for (int line = con_current - con_totallines + 1; line <= con_current; line++) {
        if (Con_Line(line).starts_with("line "))
            return std::stoi(std::string(Con_Line(line).substr(5, 3)));
    }
    return 0;
}

// The numbers of the lines that the console shows, from its top row down.
std::vector<int> NumberedLinesShown()
{
    SCR_UpdateScreen();
    std::vector<int> numbers;
    // Each pixel row is tried, because the text's vertical position depends on the console's
    // height.
    for (int y = 0; y < vid.layerheight; y++) {
        if (!ShowsText(Buffer::Layer, 8, y, "line "))
            continue;
        int number = 0;
        for (int place = 0; place < 3; place++) {
            char digit = '0';
            // "line " takes five characters from x = 8, so the digits start at 48. If no digit
            // matches, the loop ends one past '9', which spoils the number and so fails the
            // comparison in the test.
            while (digit <= '9' && !ShowsText(Buffer::Layer, 48 + 8 * place, y, {&digit, 1}))
                digit++;
            number = number * 10 + digit - '0';
        }
        numbers.push_back(number);
    }
    return numbers;
}

TEST_F(Keys, NamesAndNumbersAgree)
{
    const std::pair<const char*, int> KEYS[] = {
        {"SPACE", 32},  {"BACKSPACE", 127},  {"RIGHTARROW", 131}, {"F1", 135},   {"F12", 146},
        {"PGDN", 149},  {"END", 152},        {"MOUSE3", 202},     {"JOY4", 206}, {"AUX32", 238},
        {"PAUSE", 255}, {"MWHEELDOWN", 240}, {"a", 97},           {";", 59},
    };
    for (const auto& [name, key] : KEYS) {
        EXPECT_EQ(Key_StringToKeynum(name), key);
        EXPECT_EQ(Key_KeynumToString(key), name);
    }
    // Long names are found in either case. The way back from 59 gives ";", so this name works in
    // one direction only.
    EXPECT_EQ(Key_StringToKeynum("semiColon"), ';');
    // A single character stands for itself, and one above 127 must not come out negative.
    EXPECT_EQ(Key_StringToKeynum("\xE9"), 0xE9);
    EXPECT_EQ(Key_StringToKeynum(""), -1);
    EXPECT_EQ(Key_StringToKeynum("F13"), -1);
    EXPECT_EQ(Key_KeynumToString(-1), "<KEY NOT FOUND>");
    EXPECT_EQ(Key_KeynumToString(153), "<UNKNOWN KEYNUM>");
}

TEST_F(Keys, BindCommandsAnswerAndAreWrittenInKeyOrder)
{
    Boot();
    // The lines run in order on the same bindings. A command of several words needs quotes:
    // without them "bind k echo hi" gets the usage text. A key that was never bound and one that
    // was unbound answer differently.
    const std::pair<const char*, const char*> DIALOGUE[] = {
        {"bind", "bind <key> [command] : attach a command to a key\n"},
        {"bind k echo hi", "bind <key> [command] : attach a command to a key\n"},
        {"unbind", "unbind <key> : remove commands from a key\n"},
        {"bind nokey x", "\"nokey\" isn't a valid key\n"},
        {"unbind nokey", "\"nokey\" isn't a valid key\n"},
        {"unbindall; bind k", "\"k\" is not bound\n"},
        {"bind k x; unbind k; bind k", "\"k\" = \"\"\n"},
        {"bind semicolon \"a; b\"; bind space +jump; bind Space", "\"Space\" = \"+jump\"\n"},
    };
    for (const auto& line : DIALOGUE)
        EXPECT_EQ(OutputOf([&] { Execute(line.first); }), line.second);

    std::string script;
    Key_WriteBindings(script);
    // Space is 32 and the semicolon 59, so space comes first although it was bound last. The
    // unbound k is left out.
    EXPECT_EQ(script, "bind \"SPACE\" \"+jump\"\nbind \";\" \"a; b\"\n");
}

TEST_F(Keys, ButtonsAreHeldOnceAndReleasedWhereverTheKeysWent)
{
    BootIntoGame();
    AddProbes();
    Execute("unbindall; bind 1 +probe; bind ! +other; bind p \"probe once\"");

    // The second 'p' and the second '1' arrive without a release between, as a held key repeats,
    // and must run nothing. SHIFT stays down, yet '1' runs its own binding and not that of '!'.
    for (const int key : std::array<int, 5>{'p', 'p', K_SHIFT, '1', '1'})
        Key_Event(key, true);
    EXPECT_THAT(Probed(), ElementsAre("probe once", "+probe 49"));

    // The menu now has the keys, but a button pressed in the game must still be let go, or it
    // would stay held.
    Tap(K_ESCAPE);
    Key_Event('p', false);
    Key_Event('1', false);
    // The release goes to the bindings of both '1' and '!', since SHIFT may have changed in
    // between. Both carry the number 49 of the physical key. 'p' has no button command and so
    // sends nothing.
    EXPECT_THAT(Probed(), ElementsAre("-probe 49", "-other 49"));

    EXPECT_EQ(OutputOf([] { Tap(K_JOY1); }), "JOY1 is unbound, hit F4 to set.\n");
    // Numbers below and beyond the table have to be passed over without touching it.
    Tap({-1, KEY_COUNT, 1 << 30});
}

TEST_F(Keys, EachDestinationKeepsItsOwnKeysFromTheBindings)
{
    BootIntoGame();
    AddProbes();
    for (const char* key : {"x", "F2", "CTRL", "`", "ESCAPE"})
        Execute(std::string("bind ") + key + " \"probe " + key + '"');
    const auto bindings_run = [](KeyDest destination) {
        key_dest = destination;
        // ESCAPE comes last because it moves the keys to another destination, which would change
        // the result for the keys after it.
        Tap({'x', K_F1 + 1, K_CTRL, '`', K_ESCAPE});
        return Probed();
    };

    // ESCAPE opens the menu instead of running its binding.
    EXPECT_THAT(bindings_run(KeyDest::Game),
                ElementsAre("probe x", "probe F2", "probe CTRL", "probe `"));
    EXPECT_EQ(key_dest, KeyDest::Menu);
    EXPECT_THAT(bindings_run(KeyDest::Menu), ElementsAre("probe F2"));
    // 'x' is typed into the console's line, and ESCAPE closes the console.
    EXPECT_THAT(bindings_run(KeyDest::Console), ElementsAre("probe F2", "probe CTRL", "probe `"));
    EXPECT_EQ(key_dest, KeyDest::Game);
    EXPECT_THAT(bindings_run(KeyDest::Message), IsEmpty());

    // While a demo plays, an ordinary key brings up the menu and its binding is not run.
    cls.demoplayback = true;
    Tap('x');
    EXPECT_EQ(key_dest, KeyDest::Menu);
    cls.demoplayback = false;

    key_dest = static_cast<KeyDest>(7);
    EXPECT_EQ(FatalErrorOf([] { Tap('x'); }), "Bad key_dest");
}

TEST_F(Keys, WithoutAGameTypingGoesToTheConsole)
{
    Boot();
    // The menu is up after the start. Closing it leaves the keys with the game although none is
    // running.
    Tap(K_ESCAPE);
    ASSERT_EQ(key_dest, KeyDest::Game);
    Key_Event(K_SHIFT, true);
    Spell("w2;/");
    Key_Event(K_SHIFT, false);
    Spell("w");
    // The first character is the prompt. SHIFT turned "w2;/" into "W@:?", and the last 'w' came
    // after its release.
    EXPECT_EQ(Key_ConsoleLine(), "]W@:?w");
}

TEST_F(Keys, EnterRunsNeitherErasedNorStaleText)
{
    StartAtConsole();
    for (int line = 0; line < 32; line++) // fills the ring
        Spell("probe stale\r");
    Probed();

    Spell("\rprobe 12345");
    // Presses without a release count as repeats here, so three of them turn "12345" into "12".
    // LEFTARROW erases one more, and "probe 1" has to run without the erased digits or the rest of
    // the older line.
    for (int repeat = 0; repeat < 3; repeat++)
        Key_Event(K_BACKSPACE, true);
    Tap({K_LEFTARROW, K_ENTER});
    EXPECT_THAT(Probed(), ElementsAre("probe 1"));

    Spell(std::string(300, 'x'));
    // The prompt is part of the 255, which leaves room for 254 typed characters.
    EXPECT_EQ(Key_ConsoleLine().size(), 255u);
    // More presses than there are characters: the prompt must survive them.
    Tap(K_BACKSPACE, 300);
    EXPECT_EQ(Key_ConsoleLine(), "]");
}

TEST_F(Keys, HistorySkipsEmptyLinesAndTabCompletes)
{
    StartAtConsole();
    const auto after = [](int key) {
        Tap(key);
        return Key_ConsoleLine();
    };
    EXPECT_EQ(after(K_UPARROW), "]");
    EXPECT_EQ(after(K_TAB), "]");
    // The second and third "\r" enter empty lines, which the walk back from "probe 2" to "probe 1"
    // must pass over.
    Spell("probe 1\r\r\rprobe 2\r");
    EXPECT_EQ(after(K_UPARROW), "]probe 2");
    EXPECT_EQ(after(K_UPARROW), "]probe 1");
    EXPECT_EQ(after(K_DOWNARROW), "]probe 2");
    EXPECT_EQ(after(K_DOWNARROW), "]");

    Spell("screensh");
    // The space lets arguments be typed straight away.
    EXPECT_EQ(after(K_TAB), "]screenshot ");
    Key_ClearConsoleLine();
    Spell("scr_cons");
    EXPECT_EQ(after(K_TAB), "]scr_conspeed ");
}

TEST_F(Keys, ScrollingBackStaysInsideTheText)
{
    StartAtConsole();
    PrintNumberedLines();
    // Each step is two lines: 2 + 2 - 2 leaves 2.
    Tap({K_PGUP, K_PGUP, K_MWHEELDOWN});
    EXPECT_EQ(con_backscroll, 2);
    Tap({K_END, K_PGDN});
    EXPECT_EQ(con_backscroll, 0);

    // Without a game the console fills the layer, whose width sets the ring's length. The last is
    // taller than the ring.
    struct Window {
        int width;
        int height;
    };
    for (const auto [width, height] :
         {Window{320, 200}, {1920, 1080}, {1912, 1053}, {1024, 768}, {320, 203}, {320, 4000}}) {
        Resize(width, height);
        // Printed again for each size, since the ring's length has just changed with the width.
        PrintNumberedLines();
        const std::vector<int> newest = NumberedLinesShown();
        ASSERT_FALSE(newest.empty()) << width << 'x' << height;
        // The pass before left the console scrolled back, so the view must have returned to the
        // end by now.
        EXPECT_EQ(newest.back(), NUMBERED_LINES) << width << 'x' << height;
        // PGUP after HOME must not move the view any further.
        Tap({K_HOME, K_PGUP});
        EXPECT_EQ(NumberedLinesShown(), OldestKeptLines(newest.size())) << width << 'x' << height;
    }
    // The whole text fits into the last window, so there is nothing to scroll.
    Tap(K_PGUP);
    EXPECT_EQ(con_backscroll, 0);
}

// A wider ring keeps fewer lines: on a narrower layer again, the ring has blank lines above them,
// which scrolling back does not reach. Nor does it reach the blank ring of a fresh start.
TEST_F(Keys, ScrollingBackStopsAtTheOldestLineWithText)
{
    StartAtConsole();
    Execute("clear");
    Con_Print("line 001\nline 002\n");
    Tap(K_HOME);
    EXPECT_EQ(NumberedLinesShown(), std::vector<int>({1, 2}));

    struct Change {
        int wide_width, wide_height, narrow_width, narrow_height;
    };
    for (const auto [wide_width, wide_height, narrow_width, narrow_height] :
         {Change{1912, 1053, 800, 600}, {1920, 1080, 320, 200}}) {
        Resize(wide_width, wide_height);
        PrintNumberedLines();
        const int wide_lines = con_totallines;
        Resize(narrow_width, narrow_height);
        // Unless the ring has grown there are no blank lines above the text, and the checks below
        // would prove nothing.
        ASSERT_GT(con_totallines, wide_lines);

        Tap(K_HOME);
        const std::vector<int> oldest = NumberedLinesShown();
        ASSERT_FALSE(oldest.empty()) << narrow_width;
        EXPECT_EQ(oldest.front(), OldestNumberedLineKept()) << narrow_width;
        Tap(K_PGDN);
        // Had HOME gone past the oldest line, PGDN would first use up the excess and the top row
        // would not move by two.
        EXPECT_EQ(NumberedLinesShown().front(), oldest.front() + 2) << narrow_width;
    }
}

// HOME, pressed while the console is still opening, goes further back than the open console can.
TEST_F(Keys, ScrollingBackFollowsTheConsolesHeight)
{
    BootIntoGame();
    Resize(1920, 1080);
    PrintNumberedLines();
    Spell("`");
    Frames(4, 0.1f);
    // Makes sure that the console is fully open before its rows are counted as the measure for the
    // rest.
    ASSERT_EQ(scr_layer_conheight, 100);
    const size_t rows = NumberedLinesShown().size();
    Spell("`");
    Frames(4, 0.1f);

    Spell("`");
    // One frame opens the console only partly. Fewer lines fit, so HOME may scroll back further
    // than is right once it has grown.
    Frames(1, 0.1f);
    Tap(K_HOME);
    Frames(3, 0.1f);
    EXPECT_EQ(NumberedLinesShown(), OldestKeptLines(rows));
    Tap({K_END, K_HOME, K_PGUP});
    EXPECT_EQ(NumberedLinesShown(), OldestKeptLines(rows));
}

TEST_F(Keys, ChatIsCutShortAndSaid)
{
    BootIntoGame();
    // 't' opens the chat line and ESCAPE abandons it. Nothing of "forgotten" may turn up in the
    // next message.
    Spell("tforgotten\x1b");
    Spell("thello");
    Frames(1);
    EXPECT_EQ(chat_text, "hello");
    // The 'x' is erased again at once, so only the exclamation marks follow "hello".
    Spell("x\x7f" + std::string(40, '!'));
    Tap({K_UPARROW, K_ENTER});
    EXPECT_EQ(key_dest, KeyDest::Game);
    // A message holds 31 characters: the five of "hello" and 26 of the 40 marks.
    EXPECT_THAT(OutputOf([this] { Frames(3); }),
                testing::HasSubstr(": hello" + std::string(26, '!') + '\n'));
}

} // namespace
