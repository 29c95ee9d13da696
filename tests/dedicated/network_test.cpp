// The real dedicated server on the simulated network: its answers to queries, a full house over a
// bad link, and the replay of a recorded game.
#include "core/arguments.h"
#include "core/command.h"
#include "formats/archive.h"
#include "formats/map.h"
#include "formats/model.h"
#include "formats/script_engine.h"
#include "host/host.h"
#include "net/datagram.h"
#include "net/driver.h"
#include "net/protocol.h"
#include "server/server.h"
#include "simulation/clock.h"
#include "simulation/lan.h"
#include "support/support.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <utility>

using testing::HasSubstr;

namespace {

constexpr float FRAME_SECONDS = 0.05f;

// Signs on whenever the server asks, and keeps walking. It looks only for the next signon stage,
// and understands nothing else.
struct Bot {
    SimulatedClient client;
    std::string name;
    MessageBuffer replies;
    int stage = 0;
    int signons = 0;

    void Say(const std::string& line)
    {
        MSG_WriteByte(replies, clc_stringcmd);
        MSG_WriteString(replies, line);
    }

    void AnswerSignon(const Bytes& message)
    {
        const Bytes awaited{svc_signonnum, static_cast<uint8_t>(stage % 3 + 1)};
        if (AsText(message).find(AsText(awaited)) == std::string_view::npos)
            return;
        stage = awaited[1];
        if (stage == 1) {
            Say("prespawn");
        } else if (stage == 2) {
            Say("name " + name);
            Say("color 4 12");
            Say("spawn");
        } else {
            Say("begin");
            ++signons;
        }
    }

    void Step()
    {
        if (!client.Connect())
            return;
        VSocket& connection = client.connection;
        for (NetResult result; (result = Datagram_GetMessage(connection)) > NetResult::Nothing;) {
            if (result == NetResult::Reliable)
                AnswerSignon(net_message.data);
        }
        if (!replies.Empty() && Datagram_CanSendMessage(connection))
            Datagram_SendMessage(connection, std::exchange(replies, {}).data);

        const Bytes walk{clc_move, 0, 0, 0, 0, 0, 0, 0, 200, 0, 0, 0, 0, 0, 0, 0};
        Datagram_SendUnreliableMessage(connection, walk);
    }
};

class DedicatedServer : public testing::Test {
protected:
    // A game of one room, in which nothing depends on chance.
    DedicatedServer()
    {
        using namespace formats::script;
        dir.Write("kx1/progs.dat", WriteProgram(Compile([] {
                      Define("worldspawn", [] { PrecacheModel("progs/player.mdl"); });
                      Define("spawn_player", [] {});
                  })));
        dir.Write("kx1/progs/player.mdl", WriteAliasModel(formats::CubeModel()));
        dir.Write("kx1/maps/box.bsp", BuildMap(formats::BoxRoom()).bsp);
        dir.Write("kx1/gfx.wad", formats::WriteWad({}));
        dir.Write("kx1/vorak.rc", "host_framerate 0.05\nhostname Harbour\nmap box\n");
        std::filesystem::current_path(dir.Path());
    }

    void Start(int players, std::vector<std::string> options = {})
    {
        options.insert(options.begin(), {"vantorel", "-dedicated", "16"});
        COM_InitArgv(std::move(options));
        Sim_InstallLan(1);
        Host_Init();
        for (int i = 0; i < players; ++i)
            bots.push_back({SimulatedClient(10 + i), "bot" + std::to_string(i)});
        sim_clock.tick_interval = FRAME_SECONDS;
        sim_clock.tick = [this] {
            NET_UpdateTime();
            for (Bot& bot : bots)
                bot.Step();
        };
    }

    static std::string Play(float seconds, const std::string& line = "")
    {
        Cbuf_AddText(line + '\n');
        return OutputOf([&] {
            for (; seconds > 0; seconds -= FRAME_SECONDS) {
                Sim_Advance(FRAME_SECONDS);
                Host_Frame(FRAME_SECONDS);
            }
        });
    }

    static auto SpawnedPlayers()
    {
        return std::ranges::count(svs.clients, true, &ClientSlot::spawned);
    }

    void TearDown() override { EXPECT_EQ(sys_error_text, ""); }

    TempDir dir;
    std::vector<Bot> bots;
};

TEST_F(DedicatedServer, AnswersQueriesAboutItsLevelPlayersAndRules)
{
    Start(2);
    Play(65);
    svs.clients[1].edict->frags = 7;

    EXPECT_THAT(Play(2.5f, "test 10.0.0.1"),
                testing::ContainsRegex("^bot0\n  frags:  0  colors:4 12  time:1\n  .*a00:a.*\n"
                                       "bot1\n  frags:  7  colors:4 12  time:1\n  .*a00:b.*\n$"));
    EXPECT_EQ(Play(2, "test2 10.0.0.1"), "sv_maxspeed       320             \n"
                                         "sv_friction       4               \n"
                                         "sv_gravity        800             \n"
                                         "noexit            0               \n"
                                         "teamplay          0               \n"
                                         "timelimit         0               \n"
                                         "fraglimit         0               \n");
}

TEST_F(DedicatedServer, KeepsSixteenPlayersThroughALevelChangeOnABadLink)
{
    sim_link = {.loss = 0.05, .duplicates = 0.1, .latency = 0.05, .jitter = 0.05};
    Start(16);
    Play(40);
    ASSERT_EQ(SpawnedPlayers(), 16);

    Play(30, "changelevel box"); // waits inside one frame for everybody to acknowledge
    EXPECT_EQ(SpawnedPlayers(), 16);
    for (const Bot& bot : bots)
        EXPECT_EQ(bot.signons, 2) << bot.name;
}

TEST_F(DedicatedServer, ARecordedGameReplaysToItsEnd)
{
    sim_link = {.loss = 0.1, .latency = 0.1};
    Start(2, {"-record"});
    Play(8);
    bots[1].Say("say \"all ashore\"");
    Play(2);
    ASSERT_EQ(SpawnedPlayers(), 2);
    Host_Shutdown();

    EXPECT_NE(std::system("timeout 60 " BUILD_DIR "/vantorel-headless -playback </dev/null 2>log"),
              0);
    EXPECT_THAT(dir.Read("log"), HasSubstr("bot1: all ashore"));
    EXPECT_THAT(dir.Read("log"), HasSubstr("=== END OF PLAYBACK===\n"));
}

} // namespace
