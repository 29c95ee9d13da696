// Flows that need a second run of the program: another player over UDP, and a restart.
#include "client/client.h"
#include "client/parse.h"
#include "formats/map.h"
#include "models/model.h"
#include "net/net.h"
#include "server/area.h"
#include "server/server.h"
#include "support/game.h"
#include "system/system.h"
#include "ui/menu.h"

#include <thread>

using testing::HasSubstr;

namespace {

// The headless program, with a line to its console.
class OtherProcess {
public:
    OtherProcess(const TempDir& dir, const std::string& options)
        : dir_(dir),
          console_(popen(("exec timeout -s KILL 600 " BUILD_DIR "/vantorel-headless "
                          "-width 320 -height 200 -nosound -basedir " +
                          dir.Path() + " " + options + " >" + dir.Path() + "/output 2>&1")
                             .c_str(),
                         "w"))
    {
    }
    OtherProcess(const OtherProcess&) = delete;
    OtherProcess& operator=(const OtherProcess&) = delete;
    ~OtherProcess()
    {
        Type("quit");
        EXPECT_EQ(pclose(console_), 0) << Output();
    }

    void Type(const char* line)
    {
        std::fprintf(console_, "%s\n", line);
        std::fflush(console_);
    }
    std::string Output() const { return dir_.Read("output"); }
    bool HasPrinted(const char* text) const { return Output().find(text) != std::string::npos; }

private:
    const TempDir& dir_;
    std::FILE* console_;
};

class TwoProcesses : public GameTest {
protected:
    TwoProcesses() { LinkSampleGame(other_dir); }

    // The other process lives by the real clock, so these frames have to as well.
    [[nodiscard]] bool WaitUntil(const std::function<bool()>& condition) const
    {
        const double deadline = Sys_Seconds() + 120; // only there to end a hang
        while (!condition()) {
            if (Sys_Seconds() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::duration<float>(FRAME_SECONDS));
            Frames(1);
        }
        return true;
    }

    static bool InLevel(const char* file) { return InGame() && cl.worldmodel->name == file; }

    TempDir other_dir;
};

TEST_F(TwoProcesses, FindsAListenServerAndJoinsFromTheMenu)
{
    // The loopback device carries no broadcasts.
    ASSERT_EQ(std::system("ip link add lan type veth peer name far && ip link set far up && "
                          "ip address add 10.7.0.1/24 dev lan && ip link set lan up && "
                          "ip route add 255.255.255.255 dev lan"),
              0);
    OtherProcess other(other_dir, "-ip 10.7.0.1 -listen 4 +name Host +map start");
    Boot();
    ASSERT_TRUE(WaitUntil([&] { return other.HasPrinted("Host entered the game"); }));

    Type("name Guest");
    Press({K_DOWNARROW, K_ENTER, K_ENTER, K_ENTER}); // multiplayer, join, TCP/IP
    Press({K_UPARROW});
    ASSERT_TRUE(WaitUntil([this] {
        if (menu_state == MenuState::LanConfig) // a search is brief, and a busy host may miss it
            Press({K_ENTER});
        return menu_state == MenuState::ServerList;
    }));
    Press({K_ENTER});
    ASSERT_TRUE(WaitUntil([] { return InLevel("maps/start.bsp"); }));
    EXPECT_EQ(cl.scores.at(0).name, "Host");
    EXPECT_EQ(cl.scores.at(1).name, "Guest");

    const Vec3 start = cl_entities.at(2).origin;
    Key_Event('w', true);
    EXPECT_TRUE(WaitUntil([&] { return Length(cl_entities.at(2).origin - start) > 20; }));
    Key_Event('w', false);

    other.Type("changelevel beacon");
    ASSERT_TRUE(WaitUntil([] { return InLevel("maps/beacon.bsp"); })) << other.Output();
    Type("say made it");
    EXPECT_TRUE(WaitUntil([&] { return other.HasPrinted("Guest: made it"); }));

    other.Type("disconnect");
    EXPECT_TRUE(WaitUntil([] { return cls.state == ConnectionState::Disconnected; }));
}

TEST_F(TwoProcesses, AGuestAtTheExitTakesBothPlayersToTheNextLevel)
{
    Boot({"-listen", "2"});
    Enter("coop 1; map start");
    OtherProcess other(other_dir, "+connect 127.0.0.1");
    const auto both_play = [](const char* file) { return InLevel(file) && svs.clients[1].spawned; };
    ASSERT_TRUE(WaitUntil([&] { return both_play("maps/start.bsp"); })) << other.Output();

    for (EdictNum ent; ent.number < num_edicts; ++ent.number) {
        if (PR_GetString(ent->classname) == std::string_view("zone_exit"))
            svs.clients[1].edict->origin = ent->BoxCenter();
    }
    ASSERT_TRUE(WaitUntil([] { return cl.intermission == Intermission::Scores; }));

    other.Type("+attack");
    EXPECT_TRUE(WaitUntil([&] { return both_play("maps/beacon.bsp"); })) << other.Output();
    EXPECT_EQ(cl.intermission, Intermission::None);
}

TEST_F(TwoProcesses, AKeyReboundInTheMenuSurvivesARestart)
{
    Boot();
    Type("menu_keys");
    Press({K_ENTER, 'k'}); // the first action is the attack
    Type("toggleconsole; quit");
    ASSERT_TRUE(host_quit);

    OtherProcess(dir, "").Type("bind k");
    EXPECT_THAT(dir.Read("output"), HasSubstr("\"k\" = \"+attack\""));
}

// Few enough entities for the normal protocol, but more in sight than one of its datagrams holds.
class CrowdedLevel : public TwoProcesses {
protected:
    static constexpr int CROWD = 200;

    CrowdedLevel()
    {
        formats::Map map = formats::BoxRoom();
        map.entities.push_back({"spawn_deathmatch", {100, 100, 24}});
        map.entities.insert(map.entities.end(), CROWD, {"prop_drone", {0, 0, 128}});
        const Bytes file = formats::BuildMap(map).bsp;
        dir.Write("kx1/maps/crowd.bsp", file);
        other_dir.Write("kx1/maps/crowd.bsp", file);
    }

    // Withholds the local client's answers to the offer from the server, and counts them.
    bool LoseAnswers()
    {
        // The frame writes to the server and serves in one go, so this writes ahead of it.
        CL_WriteToServer([](MoveCommand&) {});
        lost_answers += std::erase_if(
            cls.netcon->loopback.peer->loopback.queue,
            [](const LoopbackRecord& sent) { return sent.data == Bytes{clc_ackexpanded}; });
        return true;
    }

    static bool SeesTheCrowd() { return InGame() && cl_visible_entities.size() >= CROWD; }

    size_t lost_answers = 0;
};

TEST_F(CrowdedLevel, TheSwitchSurvivesLossLatencyAndPlayback)
{
    Boot();
    Enter("record switch crowd");
    ASSERT_EQ(sv_protocol, Protocol::Normal);
    ASSERT_TRUE(PlayUntil([&] { return LoseAnswers() && lost_answers == 10; }));
    EXPECT_EQ(sv_protocol, Protocol::Normal);
    EXPECT_FALSE(SeesTheCrowd());

    // Datagrams that were sent before the switch arrive after the client has answered.
    for (int delayed = 0; delayed < 5; ++delayed)
        SV_Frame(true);
    ASSERT_TRUE(PlayUntil(SeesTheCrowd));
    EXPECT_EQ(sv_protocol, Protocol::Expanded);
    Frames(8);

    Type("disconnect; playdemo switch");
    EXPECT_EQ(cl_protocol, Protocol::Normal);
    EXPECT_TRUE(PlayUntil(SeesTheCrowd));
}

TEST_F(CrowdedLevel, AClientThatNeverAnsweredFollowsAnothersSwitch)
{
    Boot({"-listen", "2"});
    Enter("map crowd");
    OtherProcess other(other_dir, "+name Guest +connect 127.0.0.1");
    ASSERT_TRUE(WaitUntil([&] { return LoseAnswers() && SeesTheCrowd(); })) << other.Output();
    EXPECT_GT(lost_answers, 0);

    Type("say still there");
    EXPECT_TRUE(WaitUntil([&] { return other.HasPrinted("still there"); })) << other.Output();
    EXPECT_THAT(other.Output(), testing::Not(HasSubstr("Host_Error")));
}

} // namespace
