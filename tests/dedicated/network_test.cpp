// The real dedicated server on the simulated network: its answers to queries, a full house over a
// bad link, and the replay of a recorded game.
#include "dedicated/fixture.h"
#include "host/host.h"
#include "net/control.h"
#include "net/datagram.h"
#include "net/offers.h"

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

// Clients ask again every two and a half seconds until they hear an acceptance, and may then be
// slow to read what follows it.
TEST_F(DedicatedServer, JoinsAfterLostAcceptancesAndASlowAnswer)
{
    Start(0);
    const auto lose_all = [](SimulatedClient& client) {
        Datagram lost;
        while (net_landriver->Read(client.connection.datagram.socket, lost) == Transfer::Done) {
        }
    };
    SimulatedClient unlucky(20);
    const double start = sim_clock.now;
    for (int request = 0; request < 2; ++request) {
        unlucky.Connect(); // at once, then two and a half seconds later
        Play(2.5f);
        lose_all(unlucky);
    }
    Bot& asked_thrice = bots.emplace_back("unlucky", std::move(unlucky));
    SecondsUntil([&] { return asked_thrice.InGame(); });
    EXPECT_LT(sim_clock.now - start, 6.5);

    SimulatedClient slow(21);
    SecondsUntil([&] { return slow.Connect(); }); // and it reads nothing more
    Play(12);
    Bot& waited = bots.emplace_back("slow", std::move(slow));
    EXPECT_LT(SecondsUntil([&] { return waited.InGame(); }), 1);
    EXPECT_EQ(SpawnedPlayers(), 2);
}

// A client that is slow to sign on, as one that loads a large level, sends a keepalive every five
// seconds. One that has fallen silent holds its place for twenty.
TEST_F(DedicatedServer, APlayerWhoFallsSilentBeforeEnteringTheGameIsDroppedAfterTwentySeconds)
{
    Start(0);
    const auto seated = [](uint8_t host) {
        return std::ranges::any_of(svs.clients, [&](const ClientSlot& slot) {
            return slot.active &&
                   slot.netconnection->datagram.addr.host == Sim_Address(host, 0).host;
        });
    };
    Bot& hesitant = Connect("hesitant");
    hesitant.answers_signon = false;
    SimulatedClient silent(30);
    SecondsUntil([&] { return silent.Connect(); });
    EXPECT_EQ(Datagram_GetMessage(silent.connection), NetResult::Reliable); // answers the keepalive
    SecondsUntil([&] { return seated(10) && seated(30); });
    const double both_seated = sim_clock.now;

    double dropped = 0;
    for (int beat = 0; beat < 8; ++beat) { // the hesitant one's keepalives
        MSG_WriteByte(hesitant.reliable, clc_nop);
        for (const double beat_start = sim_clock.now; sim_clock.now - beat_start < 5;) {
            Frames();
            dropped = dropped != 0 || seated(30) ? dropped : sim_clock.now;
        }
    }
    EXPECT_NEAR(dropped - both_seated, 20, 0.6);
    EXPECT_TRUE(seated(10));
    EXPECT_EQ(SpawnedPlayers(), 0);
}

// A connect request's sender costs nothing to forge, so a request gets only an offer, which takes
// no player's place and holds no game up until its peer answers it.
TEST_F(DedicatedServer, AFloodOfForgedRequestsKeepsNoNewcomerOutAndHoldsNoGameUp)
{
    settings = "maxplayers 4";
    sim_link.latency = 0.1;
    Start(1);
    int forgeries = 0;
    const std::function<void()> step = sim_clock.tick;
    sim_clock.tick = [&] { // five hundred a second, each from a new address that hears nothing
        for (int i = 0; i < 25; ++i, ++forgeries)
            RequestConnection(100 + forgeries % 100, 1024 + forgeries);
        step();
    };
    Play(1);
    EXPECT_EQ(net_activeconnections, 1);
    EXPECT_EQ(Datagram_OfferCount(), OFFERS_LIMIT);

    Bot& newcomer = Connect("newcomer");
    EXPECT_LT(SecondsUntil([&] { return newcomer.InGame(); }), 5);
    Bot& player = bots[0];
    player.Say("say ahoy");
    EXPECT_LT(SecondsUntil([&] { return player.printed.ends_with(": ahoy\n"); }), 1);
    Cbuf_AddText("changelevel box\n");
    EXPECT_LT(SecondsUntil([&] { return player.level.stage < SIGNONS; }), 1.5);
    EXPECT_LT(SecondsUntil([] { return SpawnedPlayers() == 2; }), 5);
    EXPECT_EQ(net_activeconnections, 2);
    EXPECT_GT(forgeries, 1500);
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

// Offers come and go unrecorded, as they are nothing to the server until a peer answers one.
TEST_F(DedicatedServer, ARecordedGameReplaysToItsEnd)
{
    sim_link = {.loss = 0.1, .latency = 0.1};
    Start(2, {"-record"});
    int forgeries = 0;
    const std::function<void()> step = sim_clock.tick;
    sim_clock.tick = [&] {
        for (int i = 0; i < 20; ++i, ++forgeries)
            RequestConnection(100 + forgeries % 100, 1024 + forgeries);
        step();
    };
    bots[0].move.forwardmove = 200;
    bots[1].Say("say \"all ashore\"");
    Bot& newcomer = Connect("newcomer");
    SecondsUntil([&] { return newcomer.InGame() && bots[0].printed.ends_with("all ashore\n"); });
    ASSERT_EQ(SpawnedPlayers(), 3);
    ASSERT_GT(forgeries, static_cast<int>(OFFERS_LIMIT));
    Host_Shutdown();

    EXPECT_NE(std::system("timeout 60 " BUILD_DIR "/vantorel-headless -playback </dev/null 2>log"),
              0);
    EXPECT_THAT(dir.Read("log"), HasSubstr("bot1: all ashore"));
    EXPECT_THAT(dir.Read("log"), HasSubstr("newcomer entered the game"));
    EXPECT_THAT(dir.Read("log"), HasSubstr("=== END OF PLAYBACK===\n"));
}

} // namespace
