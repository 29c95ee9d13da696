// The real dedicated server on the simulated network: its answers to queries, a full house over a
// bad link, and the replay of a recorded game.
#include "dedicated/fixture.h"
#include "host/host.h"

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
