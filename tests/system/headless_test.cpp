// The headless program's contract: its input, its output, its signals and its exit codes.
#include "support/game.h"
#include "support/name_server.h"

#include <sys/wait.h>

#include <chrono>

using testing::HasSubstr;
using testing::StartsWith;

namespace {

class Headless : public testing::Test {
protected:
    // Runs a shell script in the base directory, in which `game` stands for the program. Returns
    // the exit code.
    int Shell(const std::string& script) const
    {
        dir.Write("run.sh",
                  "game() { exec " BUILD_DIR "/vantorel-headless \"$@\" >out 2>err; }\n" + script);
        const int status =
            std::system(("cd " + dir.Path() + " && timeout -s KILL 100 sh run.sh").c_str());
        return WEXITSTATUS(status);
    }

    TempDir dir;
};

TEST_F(Headless, RunsItsInputInOrderAndQuitsWithoutAsking)
{
    LinkSampleGame(dir);
    dir.Write("kx1/loose.cfg", "alias greet echo hello\nquit\n");
    dir.Write("input", "exec loose.cfg\nwait\ngreet; wait\nscreenshot\nquit");
    EXPECT_EQ(Shell("game -condebug -width 401 -height 250 +echo first <input"), 0);

    EXPECT_THAT(dir.Read("err"), testing::ContainsRegex("execing vorak.rc\n.*first \n.*hello \n"));
    EXPECT_THAT(dir.Read("kx1/vconsole.log"), StartsWith("Console initialized.\n"));
    EXPECT_THAT(dir.Read("kx1/vconsole.log"), HasSubstr("hello \n"));
    EXPECT_EQ(dir.Read("kx1/vorak00.pcx").substr(12, 4), std::string("\x91\1\xFA\0", 4));
    EXPECT_TRUE(dir.Has("kx1/config.cfg"));
}

TEST_F(Headless, OutlivesItsInputAndStopsOnASignal)
{
    LinkSampleGame(dir);
    dir.Write("input", "wait; wait; wait; wait; echo still here\n");
    for (const std::string signal : {"INT", "TERM"}) {
        EXPECT_EQ(
            Shell("rm -f err; game <input &\nuntil grep -qs 'still here' err; do sleep 0.02; done\n"
                  "kill -" +
                  signal + " $! && wait $!"),
            0);
        EXPECT_FALSE(dir.Has("kx1/config.cfg"));
    }
}

TEST_F(Headless, AFatalErrorExitsWithOne)
{
    EXPECT_EQ(Shell("game </dev/null"), 1);
    EXPECT_THAT(dir.Read("out"), StartsWith("Host_InitSys_Error: "));
    EXPECT_THAT(dir.Read("err"), HasSubstr("gfx.wad"));

    LinkSampleGame(dir);
    EXPECT_EQ(Shell("game -dedicated -listen </dev/null"), 1);
    EXPECT_THAT(dir.Read("err"), HasSubstr("Only one of -dedicated or -listen can be specified"));
}

// A config.cfg put back from a backup keeps its older date, which no copy in the cache has: it is
// the one read, and the one written again.
TEST_F(Headless, ASettingsFileRestoredFromABackupIsTheOneRead)
{
    LinkSampleGame(dir);
    const std::string script =
        "mkdir -p cache$PWD/kx1\n"
        "play() { echo \"$1; quit\" | game -basedir $PWD -cachedir cache; }\n"
        "play 'sensitivity 5' && cp -p kx1/config.cfg backup.cfg\n"
        "play 'sensitivity 9' && play '' && cp -p backup.cfg kx1/config.cfg\n"
        "play sensitivity";
    EXPECT_EQ(Shell(script), 0);
    EXPECT_THAT(dir.Read("err"), HasSubstr("\"sensitivity\" is \"5\"\n"));
    EXPECT_THAT(dir.Read("kx1/config.cfg"), HasSubstr("sensitivity \"5\"\n"));
    EXPECT_TRUE(dir.Has("cache" + dir.Path() + "/kx1/config.cfg"));
}

// A start looks the machine's own name up, and a name server that never answers holds none up.
TEST_F(Headless, StartsAndQuitsAtOnceBehindASilentNameServer)
{
    const SilentNameServer name_server;
    LinkSampleGame(dir);
    for (const char* options : {"", "-listen 4", "-dedicated 4"}) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Shell(std::string("echo quit | game -nosound ") + options), 0);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took.count(), 3) << options;
        EXPECT_THAT(dir.Read("err"), HasSubstr("Winsock TCP/IP Initialized")) << options;
    }
}

} // namespace
