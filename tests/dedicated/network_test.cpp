// The real dedicated server on the simulated network: its answers to queries, a full house over a
// bad link, and the replay of a recorded game.
#include "dedicated/fixture.h"
#include "host/host.h"
#include "net/control.h"

using testing::HasSubstr;

namespace {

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

// The senders of such junk can be forged, so the server cannot shut them out.
TEST_F(DedicatedServer, JunkAtTheAcceptPortHoldsNeitherAConnectNorAQueryUp)
{
    Start(0);
    const NetAddress accept_port = Sim_Address(SIM_ENGINE_HOST, net_hostport);
    const Socket flooder = Sim_OpenSocket(99);
    const Socket searcher = Sim_OpenSocket(98);
    const auto junk = AsBytes("\x80\0\0\x05\x7f"); // a control packet of no known code
    const std::function<void()> step = sim_clock.tick;
    sim_clock.tick = [&] {
        for (int i = 0; i < 40; ++i)
            net_landriver->Write(flooder, junk, accept_port);
        step();
    };
    Play(1);

    Bot& newcomer = Connect("newcomer");
    ControlPacket(CTRL_REQ_SERVER_INFO)
        .String(CTRL_GAME_NAME)
        .Byte(CTRL_PROTOCOL_VERSION)
        .SendTo(searcher, accept_port);
    Play(2); // less than the client waits before it asks again
    Datagram reply;
    ASSERT_EQ(net_landriver->Read(searcher, reply), Transfer::Done);
    EXPECT_EQ(Datagram_OpenControlPacket(reply), CTRL_REP_SERVER_INFO);
    EXPECT_FALSE(newcomer.link.connection.disconnected);
    Play(2);
    EXPECT_EQ(SpawnedPlayers(), 1);
}

// A sender that never answers may be a forgery, and holds a slot only until somebody needs it.
TEST_F(DedicatedServer, ForgedConnectRequestsKeepNoNewcomerOutAndNoPlayerFromHisGame)
{
    settings = "maxplayers 4";
    Start(1);
    const NetAddress accept_port = Sim_Address(SIM_ENGINE_HOST, net_hostport);
    int forgeries = 0;
    const std::function<void()> step = sim_clock.tick;
    sim_clock.tick = [&] { // twenty a second, each from a new address that hears nothing
        const Socket forger = Sim_OpenSocket(100 + forgeries % 100, 1024 + forgeries);
        ControlPacket(CTRL_REQ_CONNECT)
            .String(CTRL_GAME_NAME)
            .Byte(CTRL_PROTOCOL_VERSION)
            .SendTo(forger, accept_port);
        net_landriver->CloseSocket(forger);
        ++forgeries;
        step();
    };
    Play(1);
    EXPECT_EQ(net_activeconnections, 4);

    Bot& newcomer = Connect("newcomer");
    const double arrived = sim_clock.now;
    while (!newcomer.InGame() && sim_clock.now - arrived < 5)
        Frames();
    EXPECT_TRUE(newcomer.InGame());
    Play(10);
    EXPECT_TRUE(newcomer.InGame());
    EXPECT_THAT(Ask(bots[0], "ping"), HasSubstr(" newcomer\n"));
    EXPECT_EQ(SpawnedPlayers(), 2);
    EXPECT_GT(forgeries, 200);
}

TEST_F(DedicatedServer, KeepsSixteenPlayersThroughALevelChangeOnABadLink)
{
    sim_link = {.loss = 0.05, .duplicates = 0.1, .latency = 0.05, .jitter = 0.05};
    Start(16);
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
    bots[0].move.forwardmove = 200;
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
