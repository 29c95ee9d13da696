// Nothing that one client sends may stop the server or cost another player his place.
#include "core/cvar.h"
#include "dedicated/fixture.h"
#include "net/datagram.h"

#include <random>
#include <utility>

using testing::HasSubstr;
using testing::Not;

namespace {

// Start seats bot0 as the bystander in slot 0, so the next client takes slot 1. Whatever a test
// does, TearDown then checks that the server still answers bot0.
class HostileClient : public DedicatedServer {
protected:
    void SetUp() override { Start(1); }

    void TearDown() override
    {
        // A test may leave bot0 frozen. Ten seconds let it read its backlog before the ping must
        // find it in the game.
        bots[0].frozen = false;
        Play(10);
        EXPECT_THAT(Ask(bots[0], "ping"), HasSubstr(" bot0\n"));
        EXPECT_LE(bots[0].largest_reliable, MAX_RELIABLE_MESSAGE);
        DedicatedServer::TearDown();
    }

    static void Send(Bot& bot, const Bytes& message)
    {
        Datagram_SendUnreliableMessage(bot.link.connection, message);
    }

    static void SayOften(Bot& bot, const std::string& line, int times)
    {
        for (int i = 0; i < times; ++i)
            bot.Say(line);
    }
};

TEST_F(HostileClient, AMalformedMessageDropsOnlyItsSender)
{
    // The move stops short of its fields and the string has no closing zero, so both reads run off
    // the end. The disconnect is well formed and just ends the sender's game.
    const std::pair<Bytes, const char*> cases[] = {
        {{0}, "unknown command char"},
        {{clc_nop, 200}, "unknown command char"},
        {{clc_move, 1, 2, 3}, "badread"},
        {{clc_stringcmd, 'p', 'i'}, "badread"},
        {{clc_disconnect}, "Client mallory removed"},
    };
    for (const auto& [message, complaint] : cases) {
        Bot& mallory = Join("mallory");
        // 255 reads as the end of the message, so the 0 behind it, an unknown command in the first
        // case, is never reached.
        Send(mallory, {clc_nop, 255, 0});
        EXPECT_EQ(Play(0.3f), "");
        Send(mallory, message);
        EXPECT_THAT(Play(0.3f), HasSubstr(complaint));
        EXPECT_TRUE(mallory.disconnected);
        EXPECT_EQ(bots[0].level.scores[1], ScriptedClient::Score{});
    }
}

TEST_F(HostileClient, ReachesNeitherAliasesNorVariablesNorTheOperatorsCommands)
{
    static Cvar goddess{"goddess", "secret"};
    Cvar_RegisterVariable(goddess);
    Bot& mallory = Join("mallory");
    Play(FRAME_SECONDS, "alias killall quit; developer 1");
    // killall and goddess begin with kill and god, which players may use, so a match on the first
    // letters alone would let them through. The semicolon and the newline try to carry a second
    // command.
    for (const char* line : {"killall", "goddess", "goddess known", "map box", "ping;quit",
                             "ping\nquit", "kick bot0", "kick # 1"})
        mallory.Say(line);

    const std::string output = Play(1);
    EXPECT_THAT(output, HasSubstr("mallory tried to map box\n"));
    EXPECT_THAT(output + mallory.printed, Not(HasSubstr("secret")));
    EXPECT_EQ(goddess.string, "secret");
    EXPECT_TRUE(mallory.InGame());
    EXPECT_EQ(bots[0].signons, 1);
}

TEST_F(HostileClient, ABurstOfRenamesIsDelivered)
{
    Bot& mallory = Join("mallory");
    bots[0].level.counts.clear();
    SayOften(mallory, "name fifteen_letters", 60);
    Play(1);
    EXPECT_EQ(bots[0].level.counts[svc_updatename], 60);
    EXPECT_TRUE(mallory.InGame());
}

TEST_F(HostileClient, AFloodDropsTheFlooderEvenWhileOthersCannotKeepUp)
{
    Bot& loading = Connect("loading");
    loading.answers_signon = false;
    Play(0.5f);
    bots[0].frozen = true;
    const std::string long_text(100, 'x');
    for (const std::string& line :
         {"name " + long_text, "say " + long_text, "tell bot0 " + long_text,
          std::string("color 1 2"), std::string("pause"), std::string("kill"),
          std::string("status")}) {
        Bot& mallory = Join("mallory");
        // With a command byte and a closing zero, "pause" takes 7 bytes, so 60000 bytes hold over
        // 8500 of them in one message.
        while (mallory.reliable.Size() < 60000)
            mallory.Say(line);
        Send(mallory, std::exchange(mallory.reliable, {}).data);
        Play(0.5f);
        // loading holds slot 1, so each mallory plays in slot 2 and must be out of it before the
        // next one joins.
        EXPECT_FALSE(svs.clients[2].active) << line;
    }

    loading.answers_signon = true;
    // Its script left the signon's first step unanswered, so the test sends that answer by hand
    // and the script goes on from there.
    loading.Say("prespawn");
    Play(10);
    EXPECT_TRUE(loading.InGame());
    EXPECT_EQ(loading.level.scores[2], ScriptedClient::Score{});
}

TEST_F(HostileClient, RepliesThatItNeverReadsDoNotPileUpInTheExpandedProtocol)
{
    Bot& mallory = Join("mallory");
    for (int i = 0; i < 200; ++i) // the next datagrams overflow, and offer the expanded protocol
        AddCube({8, 8, 8});
    Play(1);
    ASSERT_EQ(sv_protocol, Protocol::Expanded);
    mallory.frozen = true;
    SayOften(mallory, "status", 7000);
    // Each "status" takes 8 bytes, so the 7000 lines come to 56000 bytes, and ten copies ask 70000
    // times.
    for (int i = 0; i < 10; ++i)
        Send(mallory, mallory.reliable.data);
    Play(0.2f);
    EXPECT_FALSE(svs.clients[1].active);
}

TEST_F(HostileClient, OnlyAPlayerWhoWasOfferedTheExpandedProtocolCanSwitchToIt)
{
    const Bytes ACK{clc_ackexpanded};
    SimulatedClient stranger(50);
    for (int frame = 0; frame < 100 && !stranger.Connect(); ++frame)
        Play(FRAME_SECONDS);
    Datagram_SendUnreliableMessage(stranger.connection, ACK); // its answer, and its first message
    Play(FRAME_SECONDS);
    ASSERT_TRUE(svs.clients[1].active);
    Send(bots[0], {clc_ackexpanded}); // in the game, but never offered it
    Play(1);
    EXPECT_EQ(sv_protocol, Protocol::Normal);
    EXPECT_EQ(bots[0].level.form, Protocol::Normal);

    // bot0 would otherwise accept by itself; now the offer stands open while the stranger's answer
    // is tried first.
    bots[0].accepts_offer = false;
    for (int i = 0; i < 200; ++i)
        AddCube({8, 8, 8});
    Play(1);
    ASSERT_TRUE(bots[0].level.data_bits & CLIENTDATA_OFFER_EXPANDED);
    Datagram_SendUnreliableMessage(stranger.connection, ACK);
    Play(1);
    EXPECT_EQ(sv_protocol, Protocol::Normal);
    Send(bots[0], {clc_ackexpanded});
    Play(1);
    EXPECT_EQ(sv_protocol, Protocol::Expanded);
}

TEST_F(HostileClient, RandomCommandsAndMovesDoNoHarm)
{
    const std::vector<std::string> words{
        "status", "god",  "notarget", "fly",   "name", "noclip", "say",  "say_team",
        "tell",   "kill", "color",    "pause", "ping", "spawn",  "give", "prespawn",
        "begin",  "ban",  "bot0",     "\"",    "%n%s", "-1",     "9",    "99999999999",
        "h",      "//",   "",         "\n",    "#",    "\x80",   "\"\"", std::string(9000, 'x')};
    // Cheats need a game outside deathmatch; without this, god, fly and give would be turned away
    // early.
    Play(2, "coop 1; restart");
    std::mt19937 random(1);
    for (int round = 0; round < 300; ++round) {
        if (round % 10 == 0 || !svs.clients[1].active) { // every other one attacks in mid-signon
            Play(FRAME_SECONDS, "kick # 2");
            // The right side is evaluated first, so the size leaves out the newcomer: the first
            // mallory finds one bot there and is left in mid-signon.
            Connect("mallory").answers_signon = bots.size() % 2 == 0;
            Play(0.6f);
            ASSERT_TRUE(svs.clients[1].active);
        }
        MessageBuffer message;
        for (int command = 0; command < 5; ++command) {
            MSG_WriteByte(message, clc_stringcmd);
            // The first 18 words are the commands; arguments are drawn from the whole list.
            std::string line = words[random() % 18];
            for (unsigned count = random() % 3; count > 0; --count)
                line += ' ' + words[random() % words.size()];
            MSG_WriteString(message, line);
        }
        MSG_WriteByte(message, clc_move);
        // Fifteen bytes fill a move: four of time, three angles, three shorts of speed, buttons
        // and impulse. When they are all 255, the time is a NaN.
        for (int i = 0; i < 15; ++i)
            MSG_WriteByte(message, round % 4 == 0 ? 255 : static_cast<int>(random() % 256));
        bots.back().frozen = true; // its own script would object to the answers
        Send(bots.back(), message.data);
        Play(FRAME_SECONDS);
    }
}

TEST_F(DedicatedServer, ATextTooLongForAMessageCostsOnlyItsReceiver)
{
    // This must be set before Start, which HostileClient has already called by the time a test's
    // body runs, hence the plain fixture.
    settings = "coop 1";
    Start(3);
    bots[0].Say("kick bot1 " + std::string(9000, 'x'));
    Play(2);
    EXPECT_TRUE(bots[1].disconnected);
    EXPECT_EQ(SpawnedPlayers(), 2);
}

} // namespace
