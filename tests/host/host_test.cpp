// The frame's clocks, recovery from errors, and config.cfg.
#include "core/clock.h"
#include "core/error.h"
#include "host/config.h"
#include "server/server.h"
#include "support/game.h"
#include "system/posix/audio_sink.h"

using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

namespace {

// Boots the engine in a scratch game folder and drives it by typed commands and counted frames,
// then looks at globals, console output and sys_error_text. Commands that fail on purpose are
// registered before the engine boots, so that scripts and typed lines can reach them. Config reads
// the settings file from disk at each call, which shows what a quit or an error wrote or left
// alone.
class Host : public GameTest {
protected:
    void TearDown() override {} // several of these end in a fatal error

    std::string Config() const { return dir.Read("kx1/config.cfg"); }
};

TEST_F(Host, FramesAreCappedClampedOrOverridden)
{
    Boot();
    int frames = 0;
    for (int call = 0; call < 100; ++call)
        frames += Host_Frame(0.001f);
    // A frame runs on each fourteenth call of 1 ms: seven take 98 calls, and the last two start
    // none.
    EXPECT_EQ(frames, 7);
    EXPECT_NEAR(host_frametime, 0.014, 1e-6);

    Frames(1, 2);
    // The long step is cut to 0.1, while host_framerate below sets a step of 0.5, past that limit.
    EXPECT_EQ(host_frametime, 0.1);
    Type("host_framerate 0.5");
    const double before = host_time;
    Frames(1);
    EXPECT_EQ(host_time, before + 0.5);
}

TEST_F(Host, AHostErrorEndsTheGameButNotTheRun)
{
    Cmd_AddCommand("fail", [] { Host_Error("out of %s", "luck"); });
    Cmd_AddCommand("throw", [] { throw std::runtime_error("surprise"); });
    Boot();
    Enter("map start");

    const uint32_t frames = host_framecount;
    EXPECT_THAT(Type("throw"), HasSubstr("surprise\n"));
    EXPECT_TRUE(InGame());
    EXPECT_THAT(Type("fail"), HasSubstr("Host_Error: out of luck\n"));
    // The count was taken before both commands, so neither abandoned frame has added to it.
    EXPECT_EQ(host_framecount, frames);
    EXPECT_FALSE(sv.active);
    EXPECT_EQ(cls.state, ConnectionState::Disconnected);
    EXPECT_EQ(cls.demonum, -1);

    Enter("map start");
    EXPECT_EQ(sys_error_text, "");
}

TEST_F(Host, OnADedicatedServerAHostErrorIsFatalAndNothingRunsAfterIt)
{
    Cmd_AddCommand("fail", [] { Host_Error("out of luck"); });
    Boot({"-dedicated", "20", "+map", "start"});
    // The 20 asked for is cut to 16.
    EXPECT_EQ(svs.maxclients, 16);
    EXPECT_THAT(Type("fail; echo after"), Not(HasSubstr("after")));
    EXPECT_EQ(sys_error_text, "Host_Error: out of luck\n");
    EXPECT_EQ(Type("echo after"), "");
}

TEST_F(Host, QuitAsksUnlessItComesFromTheConsoleAndThenWritesTheSettings)
{
    Boot();
    // Not typed at the console, this quit only asks. The empty binding of x must leave no line in
    // the file.
    Type("unbindall; bind SPACE +jump; bind x \"\"; quit");
    EXPECT_FALSE(host_quit);
    key_dest = KeyDest::Console;
    EXPECT_THAT(Type("quit; echo after"), Not(HasSubstr("after")));
    EXPECT_TRUE(host_quit);

    std::string names;
    std::istringstream lines(Config());
    for (std::string line; std::getline(lines, line);)
        names += line.substr(0, line.find(' ') + 1);
    EXPECT_THAT(Config(), StartsWith("bind \"SPACE\" \"+jump\"\njoystick \"0\"\n"));
    EXPECT_EQ(names, "bind joystick m_side m_forward m_yaw m_pitch sensitivity lookstrafe "
                     "lookspring cl_backspeed "
                     "cl_forwardspeed _cl_color _cl_name bgmvolume _snd_mixahead volume viewsize "
                     "_config_modem_hangup "
                     "_config_modem_init _config_modem_clear _config_modem_dialtype "
                     "_config_com_modem _config_com_baud "
                     "_config_com_irq _config_com_port saved4 saved3 saved2 saved1 savedgamecfg "
                     "gamma crosshair ");
}

// Nothing in a value can end its token or its line early, whoever set it.
TEST_F(Host, TheSettingsReadBackAsTheyWereWritten)
{
    Boot();
    Type("name a\";echo hi;\"; bind SEMICOLON \"a; b\"");
    Type("bind k echo\"x");
    Cvar_Set("saved1", "first\nquit");
    Key_SetBinding('"', "+jump");
    Key_SetBinding(160, "+attack"); // a number that no name stands for
    Host_WriteConfiguration();
    EXPECT_THAT(Config(), HasSubstr("\n// key 34 has no name to bind it by; it was bound to "
                                    "\"+jump\"\n"));
    EXPECT_THAT(Config(), HasSubstr("\n// key 160 has"));

    // The settings are changed first, so that only the file can bring the old values back.
    Type("name other; unbindall; saved1 0");
    // Nothing may follow this line: a value that ended early would run as a command, and echo
    // would print.
    EXPECT_THAT(Type("exec config.cfg"), EndsWith("execing config.cfg\n"));
    EXPECT_FALSE(host_quit);
    // Double quotes come back as single ones, and the line break in saved1 as a space.
    EXPECT_EQ(Cvar_VariableString("_cl_name"), "a';echo hi;'");
    EXPECT_EQ(Cvar_VariableString("saved1"), "first quit");
    EXPECT_EQ(key_bindings['k'], "echo'x");
    EXPECT_EQ(key_bindings[';'], "a; b");
    EXPECT_EQ(key_bindings['"'], "");
}

TEST_F(Host, ADedicatedRunKeepsThePlayersSettings)
{
    dir.Write("kx1/config.cfg",
              "bind \"x\" \"+jump\"\nvolume \"0.25\"\n_cl_name \"a b\"\ngamma \"0.5\"\n");
    Boot({"-dedicated"});
    Type("gamma 0.75; quit");
    // Only gamma was changed, so its line is replaced, and the others come through as they were in
    // the file.
    for (const char* line :
         {"bind \"x\" \"+jump\"\n", "volume \"0.25\"\n", "_cl_name \"a b\"\n", "gamma \"0.75\"\n"})
        EXPECT_THAT(Config(), HasSubstr(line));
    EXPECT_THAT(Config(), Not(HasSubstr("gamma \"0.5\"")));
}

TEST_F(Host, AFatalErrorInTheStartUpScriptsLeavesTheSettingsAlone)
{
    Cmd_AddCommand("fail", [] { Sys_Error("early"); });
    dir.Write("kx1/config.cfg", "fail\nvolume \"0.25\"\n");
    LinkSampleGame(dir);
    COM_InitArgv({"vantorel", "-basedir", dir.Path()});
    Host_Init();
    Frames(1);
    EXPECT_EQ(sys_error_text, "early");
    // The error strikes before the volume line is read, so writing the settings now would lose the
    // player's 0.25.
    EXPECT_EQ(Config(), "fail\nvolume \"0.25\"\n");
}

TEST_F(Host, ALaterFatalErrorWritesThem)
{
    Cmd_AddCommand("fail", [] { Sys_Error("late"); });
    Boot();
    Type("crosshair 7; fail");
    EXPECT_THAT(Config(), EndsWith("crosshair \"7\"\n"));
}

TEST_F(Host, AnUnexpectedExceptionAtStartUpIsFatal)
{
    LinkSampleGame(dir);
    COM_InitArgv({"vantorel", "-basedir", dir.Path()});
    audio_sink = [](auto&&...) -> bool { throw std::runtime_error("surprise"); };
    Host_Init();
    // The sink throws inside Host_Init, so no frame is needed to reach the error.
    EXPECT_FALSE(host_initialized);
    EXPECT_EQ(sys_error_text, "surprise");
}

} // namespace
