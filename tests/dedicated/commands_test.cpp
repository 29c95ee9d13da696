// The commands of players and of the operator, and the order of the signon.
#include "core/arguments.h"
#include "dedicated/fixture.h"
#include "formats/script_engine.h"
#include "net/net.h"
#include "server/rules.h"
#include "simulation/clock.h"

using testing::HasSubstr;
using Score = ScriptedClient::Score;

namespace {

TEST_F(DedicatedServer, SignonStepsCountOnlyInTheirTurn)
{
    Start(0);
    Bot& bot = Connect("bot");
    bot.answers_signon = false;
    Play(11);
    EXPECT_EQ(bot.level.counts[svc_nop], 2);

    const std::pair<const char*, int> steps[] = {{"begin", 1},    {"spawn", 1}, {"prespawn", 2},
                                                 {"prespawn", 2}, {"begin", 2}, {"spawn", 3},
                                                 {"prespawn", 3}, {"spawn", 3}, {"begin", 4}};
    for (const auto& [line, stage] : steps) {
        Ask(bot, line);
        EXPECT_EQ(bot.level.stage, stage) << line;
    }
    bot.Say("prespawn");
    bot.Say("spawn");
    EXPECT_EQ(Play(0.3f, "begin"), "begin is not valid from the console\n"
                                   "prespawn not valid -- allready spawned\n"
                                   "Spawn not valid -- allready spawned\n");

    Play(0.5f, "restart");
    bot.answers_signon = true;
    Ask(bot, "begin"); // as if sent again for the last level
    Ask(bot, "prespawn");
    Play(1);
    EXPECT_EQ(bot.signons, 2);
}

TEST_F(DedicatedServer, ALevelChangeCarriesPlayersAndFlagsOverAndAMapStartsAfresh)
{
    more_functions = [] {
        using namespace formats::script;
        Define("leave", [] {
            global::server_flags = 5;
            ChangeLevel("box;quit");
            ChangeLevel("elsewhere");
        });
    };
    Start(1);
    Player(0)->health = 42;
    Schedule("leave");
    Play(2, "skill 2.6");
    EXPECT_EQ(bots[0].stuffed, "reconnect\n");
    EXPECT_EQ(bots[0].signons, 2);
    EXPECT_EQ(bots[0].level.stats[STAT_HEALTH], 42);
    EXPECT_EQ(progs_globals->server_flags, 5);
    EXPECT_EQ(current_skill, 3);

    Player(0)->health = 7;
    Play(2, "restart"); // with what he came in with
    EXPECT_EQ(bots[0].level.stats[STAT_HEALTH], 42);

    Play(1, "coop 1; map box");
    EXPECT_TRUE(bots[0].disconnected);
    EXPECT_EQ(progs_globals->server_flags, 0);
    EXPECT_EQ(deathmatch.value, 0);
    EXPECT_EQ(Join("next").level.stats[STAT_HEALTH], 100);
}

// A text made during a level keeps its offset for the rest of the run, so that the program can
// carry one to the next level in a spawn parameter.
// A player's name is the slot's own text, which a rename rewrites; any other text that the game
// allocates keeps its offset and its text for the whole run.
TEST_F(DedicatedServer, ATextCarriedToTheNextLevelIsStillItself)
{
    more_functions = [] {
        using namespace formats::script;
        static const Global<String> carried{"carried", 44}; // the word of the second parameter
        static const Global<String> name{"carried_name", 45};
        Define("remember", [] {
            carried = world[model];
            name = Find(world, net_name, "carol")[net_name];
        });
    };
    Start(1);
    Ask(bots[0], "name carol");
    Schedule("remember");
    Play(0.5f);
    Play(2, "changelevel box");
    ASSERT_EQ(bots[0].signons, 2);

    const auto carried = std::bit_cast<StringRef>(svs.clients[0].spawn_parms[1]);
    EXPECT_STREQ(PR_GetString(carried), "maps/box.bsp");
    const auto name = std::bit_cast<StringRef>(svs.clients[0].spawn_parms[2]);
    EXPECT_EQ(PR_GetString(name), svs.clients[0].name); // renamed as it came back
}

TEST_F(DedicatedServer, ARenamedPlayerKeepsTheRoomOfItsName)
{
    Start(2);
    Ask(bots[0], "name carol");
    Ask(bots[1], "name dave");
    const StringRef first = svs.clients[0].edict->net_name;
    for (const char* name : {"erin", "a name much longer than a player may have"}) {
        Ask(bots[0], std::string("name \"") + name + '"');
        EXPECT_EQ(svs.clients[0].edict->net_name.offset, first.offset);
        EXPECT_EQ(PR_GetString(first), svs.clients[0].name);
    }
    EXPECT_STREQ(PR_GetString(first), "a name much lon");
    EXPECT_STREQ(PR_GetString(svs.clients[1].edict->net_name), "dave");
}

TEST_F(DedicatedServer, AMissingMapFreesTheSlotsForTheNextOne)
{
    Start(2);
    EXPECT_THAT(Play(1, "changelevel lost"), HasSubstr("Couldn't spawn server maps/lost.bsp\n"));
    EXPECT_FALSE(sv.active);
    EXPECT_TRUE(bots[0].disconnected && bots[1].disconnected);
    EXPECT_EQ(net_activeconnections, 0);
    EXPECT_EQ(Play(0.1f, "changelevel box"), "Only the server may changelevel\n");

    Play(0.1f, "map box");
    EXPECT_EQ(Join("next").level.view_entity, 1);
}

TEST_F(DedicatedServer, KickedPlayersAreToldAndLeaveNoTraceOnTheScoreboard)
{
    settings = "coop 1";
    Start(4);
    EXPECT_EQ(Ask(bots[0], "kick bot0"), "");
    EXPECT_EQ(Ask(bots[0], "kick BOT1  too loud"), "bot1 left\n");
    EXPECT_THAT(bots[1].printed, HasSubstr("Kicked by bot0: too loud\n"));

    Play(0.3f, "kick # 4"); // the last one whom the server has served
    EXPECT_THAT(bots[3].printed, HasSubstr("Kicked by Console"));
    EXPECT_EQ(Play(0.3f, "kick # 4; kick # 0; kick # 99; kick nobody; kick"), "");
    EXPECT_EQ(SpawnedPlayers(), 2);

    const auto& scores = Join("late").level.scores;
    EXPECT_EQ(scores[1].name, "late");
    EXPECT_EQ(scores[2].name, "bot2");
    EXPECT_EQ(scores[3], Score{});
}

// Players behind one router share its address. A game that stops without a word and starts again
// comes from a new port, and takes the place of its former self once that has fallen silent.
TEST_F(DedicatedServer, PlayersShareAHostAndARestartedGameJoinsBesideItsFormerSelf)
{
    Start(1);
    Bot& neighbour = bots.emplace_back("neighbour", SimulatedClient(10)); // bot0's host
    Play(1);
    EXPECT_TRUE(neighbour.InGame());
    EXPECT_THAT(Ask(bots[0], "ping"), HasSubstr(" neighbour\n"));

    bots[0].frozen = true; // its game stops without a word, and starts again on a new port
    const double stopped = sim_clock.now;
    Bot& again = bots.emplace_back("again", SimulatedClient(10));
    EXPECT_LT(SecondsUntil([&] { return again.InGame(); }), 10);
    EXPECT_EQ(net_activeconnections, 3);
    EXPECT_THAT(Play(FRAME_SECONDS, "status"), HasSubstr(" bot0 "));

    SecondsUntil([] { return !svs.clients[0].active; });
    EXPECT_LT(sim_clock.now - stopped, 30);
    EXPECT_THAT(neighbour.printed, HasSubstr("bot0 left\n"));
    EXPECT_THAT(Play(FRAME_SECONDS, "status"), testing::Not(HasSubstr(" bot0 ")));

    Play(60); // both who play behind the one address stay
    EXPECT_TRUE(neighbour.InGame() && again.InGame());
    EXPECT_EQ(net_activeconnections, 2);
}

// Silence is what the server's reads found: its own pauses do not count, and nobody who is heard
// is ended by a request from his address.
TEST_F(DedicatedServer, ARequestFromAPlayersAddressEndsOnlyAGameThatHasFallenSilent)
{
    Start(1);
    Bot& player = bots[0];
    const auto request_from_players_host = [] { RequestConnection(10, 4000); };

    player.frozen = true;
    Play(4);
    request_from_players_host();
    Play(4);
    request_from_players_host();
    Play(0.5f);
    player.frozen = false;
    Play(1);
    EXPECT_TRUE(player.InGame() && svs.clients[0].spawned);

    // The server stops for four seconds while the player goes on sending, and a request comes.
    Sim_Advance(2);
    request_from_players_host();
    Sim_Advance(2);
    Play(1);
    EXPECT_TRUE(player.InGame() && svs.clients[0].spawned);

    // Ten seconds of silence, and the player's game is told at once that it has been let go.
    player.frozen = true;
    Play(10.5f);
    request_from_players_host();
    Play(FRAME_SECONDS * 2);
    EXPECT_FALSE(svs.clients[0].active);
    player.frozen = false;
    Play(FRAME_SECONDS * 2);
    EXPECT_TRUE(player.disconnected);
}

// A connection that has been ended holds neither the shutdown's flush nor its farewell up.
TEST_F(DedicatedServer, ShuttingDownWaitsForNoConnectionThatIsLost)
{
    Start(1);
    bots[0].frozen = true;
    Play(10.5f, "say one");
    Play(FRAME_SECONDS, "say two"); // waits behind the first, which is never acknowledged
    RequestConnection(10, 4000);    // from the player's host, which ends his silent connection
    NET_CheckNewConnections();
    const double start = sim_clock.now;
    OutputOf(Host_ShutdownServer);
    EXPECT_LT(sim_clock.now - start, 0.5);
}

TEST_F(DedicatedServer, ChatReachesWhomItIsFor)
{
    Start(3);
    Ask(bots[2], "color 1 2");
    const auto heard = [&](const std::string& line, const std::string& at_console = "") {
        for (Bot& bot : bots)
            bot.printed.clear();
        Play(FRAME_SECONDS, at_console);
        Ask(bots[0], line);
        return bots[1].printed + '|' + bots[2].printed;
    };
    EXPECT_EQ(heard("SAYING x", "say hello"), "\1<Harbour> hello\n|\1<Harbour> hello\n");
    EXPECT_EQ(heard("say_team \"a b\""), "\1bot0: a b\n|\1bot0: a b\n");
    EXPECT_EQ(heard("tell BOT2 psst"), "|bot0: BOT2 psst\n");
    EXPECT_EQ(heard("say", "teamplay 1"),
              "\"teamplay\" changed to \"1\"\n|\"teamplay\" changed to \"1\"\n");
    EXPECT_EQ(heard("say_team " + std::string(99, 'x')), "\1bot0: " + std::string(55, 'x') + "\n|");
}

TEST_F(DedicatedServer, NamesColoursAndFragsAreSharedWithinTheirLimits)
{
    Start(2);
    bots[0].Say("name twenty letters in all");
    bots[0].Say("color 15 18");
    Ask(bots[0], "kill");
    EXPECT_EQ(bots[1].level.scores[0], (Score{"twenty letters ", -1, 13 * 16 + 2}));
    EXPECT_STREQ(PR_GetString(Player(0)->net_name), "twenty letters ");
    EXPECT_EQ(Player(0)->team, 3);

    Player(0)->health = 0;
    EXPECT_EQ(Ask(bots[0], "kill"), "Can't suicide -- allready dead!\n");
}

TEST_F(DedicatedServer, CheatsWorkOnlyOutsideDeathmatch)
{
    more_functions = [] {
        using namespace formats::script;
        Define("unused", [] { self[Field<Float>("ammo_lava_nails")] = 0; });
    };
    Start(1);
    Bot& bot = bots[0];
    EXPECT_EQ(Ask(bot, "god") + Ask(bot, "noclip") + Ask(bot, "give h 1"), "");
    EXPECT_EQ(Player(0)->health, 100);

    Play(2, "coop 1; restart");
    EXPECT_EQ(Ask(bot, "god"), "godmode ON\n");
    EXPECT_EQ(Ask(bot, "notarget"), "notarget ON\n");
    EXPECT_EQ(Ask(bot, "god"), "godmode OFF\n");
    EXPECT_EQ(ToInt(Player(0)->flags), FLAG_NOTARGET | FLAG_ONGROUND);
    EXPECT_EQ(Ask(bot, "fly"), "flymode ON\n");
    EXPECT_EQ(Ask(bot, "noclip"), "noclip ON\n");
    EXPECT_EQ(Ask(bot, "noclip"), "noclip OFF\n");
    EXPECT_EQ(Player(0)->movetype, MOVETYPE_WALK);

    for (const char* gift : {"h 250", "1", "4", "n 30", "l 99", "s -2x"})
        Ask(bot, std::string("give ") + gift);
    EXPECT_EQ(Player(0)->health, 250);
    EXPECT_EQ(Player(0)->items, 4);
    EXPECT_EQ(Player(0)->ammo_nails, 30);
    EXPECT_EQ(Player(0)->ammo_shells, -2);

    kavel_game = true;
    standard_game = false;
    Player(0)->weapon = 4096;
    Ask(bot, "give l 99");
    EXPECT_EQ(bot.level.stats[STAT_NAILS], 99);
    EXPECT_EQ(bot.level.stats[STAT_ACTIVEWEAPON], 12);

    kavel_game = false;
    zintaric_game = true;
    const std::pair<std::string, int> weapons[]{
        {"5", 0x8}, {"6", 0x10}, {"6a", 0x10000}, {"9", 0x800000}, {"0", 0x80}};
    for (const auto& [word, bit] : weapons) {
        Player(0)->items = 0;
        Ask(bot, "give " + word);
        EXPECT_EQ(Player(0)->items, bit) << word;
    }
}

TEST_F(DedicatedServer, PauseStopsTheClockUnlessItIsForbidden)
{
    Start(2);
    EXPECT_EQ(Ask(bots[0], "pause"), "bot0 paused the game\n");
    const double time = sv.time;
    Play(1);
    EXPECT_EQ(sv.time, time);
    EXPECT_TRUE(bots[1].level.paused);
    EXPECT_EQ(Ask(bots[1], "pause"), "bot1 unpaused the game\n");
    EXPECT_GT(sv.time, time);
    Play(FRAME_SECONDS, "pausable 0");
    EXPECT_EQ(Ask(bots[1], "pause"), "Pause not allowed.\n");
}

TEST_F(DedicatedServer, StatusAndPingDescribeThePlayers)
{
    sim_link.latency = 0.09;
    Start(1);
    Play(2);
    svs.clients[0].netconnection->connectTime = sim_clock.now - 3725.2;
    EXPECT_THAT(Play(FRAME_SECONDS, "status"),
                testing::ContainsRegex("^host:    Harbour\nversion: 1.09\n.*map:     box\n"
                                       "players: 1 active \\(16 max\\)\n\n"
                                       "#1  bot0 {12}    0   1:02:05\n   .*a00:a.*\n$"));
    Ask(bots[0], "ping");
    Play(0.5f);
    EXPECT_THAT(bots[0].printed, testing::MatchesRegex("Client ping times:\n [12].. bot0\n"));
}

} // namespace
