// What players and the operator can have the server do, and what a hostile player cannot.
#include "core/cvar.h"
#include "server/fixture.h"

#include <random>

namespace script = formats::script;
using testing::AllOf;
using testing::ContainsRegex;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

namespace {

// Puts simulated players on a server, sends it command lines and raw bytes as a connection would,
// and checks what each player hears, the client slots and the entities. Connect gives a client
// that has yet to sign on, Join one who is in the game. Say only queues a line; Send and Ask also
// let the server act on it, and return the server's own output and what the player heard. Slots
// count from 0, but the numbers given to kick count from 1.
class Clients : public ServerTest {
protected:
    static const ClientSlot& Slot(int number) { return svs.clients[number]; }
};

std::string Print(std::string_view text)
{
    // The zero that ends a string on the wire is added by hand, as Wire writes the text without
    // one.
    return Wire({svc_print}, text) + '\0';
}

} // namespace

TEST_F(Clients, SignOnOnlyInOrderAndSeeNobodyWhoHasLeft)
{
    Start();
    Remote& ann = Connect();
    Remote& bob = Join("bob");
    // Gives the slot frags, and then a colour, that must not be seen once he has left.
    Player(1)->frags = 9;
    Send(bob, "color 3");
    bob.outgoing.data = {clc_disconnect};
    Frames(3);
    ASSERT_FALSE(Slot(1).active);

    // The protocol number, 15, takes four bytes with the lowest first; then comes the number of
    // places, 4.
    EXPECT_THAT(ann.heard, HasSubstr(Wire({svc_serverinfo, 15, 0, 0, 0, 4})));
    for (const char* early : {"begin", "spawn"})
        EXPECT_THAT(Ask(ann, early), IsEmpty());
    EXPECT_FALSE(Slot(0).spawned);
    EXPECT_THAT(Ask(ann, "prespawn"), HasSubstr(Wire({svc_signonnum, 2})));
    // Each step counts once: asked for again, it gets no answer.
    EXPECT_THAT(Ask(ann, "prespawn"), IsEmpty());
    // Slot 1 is described with an empty name, no frags and no colours, so nothing of bob is left.
    EXPECT_THAT(Ask(ann, "spawn"), AllOf(HasSubstr(Wire({svc_updatename, 1, 0, svc_updatefrags, 1,
                                                         0, 0, svc_updatecolors, 1, 0})),
                                         HasSubstr(Wire({svc_signonnum, 3}))));
    Send(ann, "begin");
    EXPECT_TRUE(Slot(0).spawned);
    EXPECT_EQ(Send(ann, "spawn"), "Spawn not valid -- allready spawned\n");
    EXPECT_EQ(Type("begin"), "begin is not valid from the console\n");
}

TEST_F(Clients, NamesColorsAndFragsReachEverybody)
{
    Start();
    Remote& ann = Join();
    const Remote& bob = Join("bob");
    Player()->frags = -2;
    ann.Say("color 15 3");
    EXPECT_EQ(Send(ann, "name a_name_of_twenty_two"), "ann renamed to a_name_of_twenty_two\n");
    // The name is cut to 15 characters, though the console shows it whole. Colour 15 is held to
    // 13, the highest, and shares a byte with the other: 13 * 16 + 3. The frags, -2, are two bytes
    // with the lower first.
    EXPECT_THAT(bob.heard, AllOf(HasSubstr(Wire({svc_updatename, 0}, "a_name_of_twent") + '\0'),
                                 HasSubstr(Wire({svc_updatecolors, 0, 13 * 16 + 3})),
                                 HasSubstr(Wire({svc_updatefrags, 0, 0xFE, 0xFF}))));
    // The team is the lower colour plus one.
    EXPECT_EQ(Player()->team, 4);
    EXPECT_THAT(Type("status"), ContainsRegex("host:    Harbour\nversion: 1.09\n.*map:     test\n"
                                              "players: 2 active \\(4 max\\)\n\n"
                                              "#1  a_name_of_twent    -2   0:00:0.\n.*#2  bob "));
    EXPECT_THAT(Ask(ann, "ping"), HasSubstr("Client ping times:\n"));
}

TEST_F(Clients, ChatReachesThoseItIsMeantFor)
{
    Start();
    Remote& ann = Join();
    Remote& bob = Join("bob");
    Remote& cat = Join("cat");
    Send(cat, "color 5");
    // Gives one character for each player in the order they joined: y for exactly this text, - for
    // silence, ? for anything else. So "--y" means that only cat heard it.
    const auto listeners = [&](const std::string& line, const std::string& text) {
        bob.heard = cat.heard = "";
        Ask(ann, line);
        std::string who;
        for (const Remote& remote : remotes)
            who += remote.heard == Print(text) ? 'y' : remote.heard.empty() ? '-' : '?';
        return who;
    };
    EXPECT_EQ(listeners("SAY \"100%s\"", "\1ann: 100%s\n"), "---") << "commands have a case";
    EXPECT_EQ(listeners("say \"100%s\"", "\1ann: 100%s\n"), "yyy");
    // The line is held to 63 characters: 6 for the mark and "ann: ", 56 of the message, and the
    // line break.
    EXPECT_EQ(listeners("say " + std::string(99, 'x'), "\1ann: " + std::string(56, 'x') + "\n"),
              "yyy");
    // The name is matched without regard to case, but it stays in the text as it was typed.
    EXPECT_EQ(listeners("tell CAT psst", "ann: CAT psst\n"), "--y");
    EXPECT_EQ(listeners("say_team go", "\1ann: go\n"), "yyy");
    Type("teamplay 1");
    // Cat chose another colour and so is on another team, which counts only under teamplay.
    EXPECT_EQ(listeners("say_team go", "\1ann: go\n"), "yy-");
    Type("say_team closing");
    EXPECT_THAT(cat.heard, HasSubstr("\1<Harbour> closing\n"));
}

TEST_F(Clients, CheatOnlyOutsideDeathmatch)
{
    // The basic program has no client_kill. This one leaves the player at zero health, so that a
    // second kill finds him dead.
    Start(Hall(), [] { script::Define("client_kill", [] { script::self[script::health] = 0; }); });
    Remote& ann = Join();
    const std::pair<const char*, const char*> toggles[] = {
        {"god", "godmode ON\n"},   {"notarget", "notarget ON\n"}, {"god", "godmode OFF\n"},
        {"noclip", "noclip ON\n"}, {"fly", "flymode ON\n"},       {"fly", "flymode OFF\n"}};
    for (const auto& [command, answer] : toggles)
        EXPECT_EQ(Ask(ann, command), Print(answer));
    for (const char* gift : {"give h 250", "give s 7x", "give 4", "give 1", "give l 5", "give"})
        Send(ann, gift);
    const EntityVars& player = *Player();
    // The 7 of "7x" is read up to the letter, and "give 4" sets one bit of the items. The other
    // gifts leave no trace in these fields.
    EXPECT_EQ(std::tuple(player.health, player.ammo_shells, player.items, player.ammo_nails),
              std::tuple(250, 7, 4, 0));

    progs_globals->deathmatch = 1;
    for (const char* cheat : {"god", "notarget", "noclip", "fly", "give h 1"})
        EXPECT_THAT(Ask(ann, cheat), IsEmpty());
    EXPECT_EQ(player.health, 250);
    Send(ann, "kill");
    EXPECT_EQ(Ask(ann, "kill"), Print("Can't suicide -- allready dead!\n"));
}

TEST_F(Clients, PauseStopsTheWorldWhereItIsAllowed)
{
    Start();
    Remote& ann = Join();
    EXPECT_THAT(Ask(ann, "pause"),
                AllOf(HasSubstr("ann paused the game\n"), HasSubstr(Wire({svc_setpause, 1}))));
    const double time = sv.time;
    Type("pausable 0");
    EXPECT_EQ(Ask(ann, "pause"), Print("Pause not allowed.\n"));
    // A paused world doesn't move at all, so the times must be exactly equal. The refused command
    // has not let it go on.
    EXPECT_EQ(sv.time, time);
    Type("pausable 1");
    EXPECT_THAT(Ask(ann, "pause"), HasSubstr("ann unpaused the game\n"));
    EXPECT_GT(sv.time, time);
}

TEST_F(Clients, AreKickedByTheOperatorAndOutsideDeathmatchByEachOther)
{
    Start();
    Remote& ann = Join();
    const Remote& bob = Join("bob");
    const Remote& cat = Join("cat");
    // None of these may work: herself, an empty place, two numbers out of range, and a name that
    // nobody has.
    for (const char* line : {"kick ann", "kick # 4", "kick # 0", "kick # 1e99", "kick nobody"})
        Send(ann, line);
    // The program's flag and the variable are set together, so that they agree.
    progs_globals->deathmatch = 1;
    Type("deathmatch 1");
    Send(ann, "kick bob");
    EXPECT_EQ(net_activeconnections, 3);

    Type("kick # 3 bye now"); // the client that was served last
    EXPECT_THAT(cat.heard,
                HasSubstr(Print("Kicked by Console: bye now\n") + Wire({svc_disconnect})));
    progs_globals->deathmatch = 0;
    Type("deathmatch 0");
    Send(ann, "kick BOB");
    EXPECT_THAT(bob.heard, HasSubstr("Kicked by ann\n"));
    EXPECT_TRUE(Slot(0).active);
    EXPECT_EQ(net_activeconnections, 1);
}

TEST_F(Clients, CannotReachTheOperatorsCommandsAliasesOrVariables)
{
    Start();
    Remote& ann = Join();
    // Static, because the list of variables keeps referring to it after the test is over.
    static Cvar sayings{"sayings", "1"};
    Cvar_RegisterVariable(sayings);
    Type("alias killall \"sv_gravity 0\"");
    // "killall" and "sayings" begin with the names of commands that a player may use, so comparing
    // only the first letters would let them through. The last two hide a second command behind an
    // allowed ping.
    for (const char* line : {"killall", "sayings 2", "sv_gravity 0", "map none", "quit",
                             "ping\nsv_gravity 0", "ping;sv_gravity 0"})
        Send(ann, line);
    EXPECT_EQ(Cvar_VariableValue("sv_gravity"), 800);
    EXPECT_EQ(sayings.value, 1);
    EXPECT_TRUE(Slot(0).spawned);
}

TEST_F(Clients, AFloodDropsOnlyItsSender)
{
    Start();
    const Remote& ann = Join();
    Remote& bob = Join("bob");
    for (int i = 0; i < 60; ++i)
        bob.Say("name fifteen_long_" + std::to_string(10 + i));
    Frames(6);
    EXPECT_THAT(ann.heard, HasSubstr("fifteen_long_69"));
    EXPECT_TRUE(Slot(1).active);

    for (const char* line : {"say a line that is long enough to be a nuisance", "status"}) {
        // Takes slot 2 in both rounds, as the pest before has been dropped by then.
        Remote& pest = Join("pest");
        for (int i = 0; i < 160; ++i)
            pest.Say(line);
        Frames(30);
        EXPECT_FALSE(Slot(2).active) << line;
        EXPECT_TRUE(Slot(0).active && Slot(1).active) << line;
    }
}

TEST_F(Clients, GarbageCostsNobodyElseTheirPlace)
{
    // Commands a player may use, mixed with stray quotes, a number just below the smallest 32-bit
    // integer, a format specifier and a byte outside ASCII.
    const char* const words[] = {
        "status", "god",         "fly",   "name",     "noclip", "say",  "say_team", "tell", "color",
        "kill",   "spawn",       "begin", "prespawn", "ping",   "give", "ban",      "\"",   "\"\"",
        "#",      "-2147483649", "9",     "h",        "%n",     "ann",  "\xFF"};
    Start();
    Join();
    // The fixed seed gives the same garbage on every run, so that a failing round can be repeated.
    std::mt19937 random(1);
    for (int round = 0; round < 60; ++round) {
        // Every third pest has not signed on, so the garbage also meets a client in that state.
        Remote& pest = round % 3 ? Join("pest") : Connect();
        ASSERT_TRUE(Slot(1).active && Slot(1).spawned == (round % 3 != 0)) << round;
        for (int line = 0; line < 40; ++line) {
            std::string text;
            // One to four words, with the space left out about one time in four so that some run
            // together.
            for (int count = 1 + random() % 4; count > 0; --count)
                text += std::string(words[random() % std::size(words)]) + (random() % 4 ? " " : "");
            pest.Say(text);
        }
        for (int count = 0; count < 20; ++count)
            MSG_WriteByte(pest.outgoing, count == 0 ? int{clc_move} : random() % 64);
        Frames(3);
        // Frees slot 1 for the next round, whether or not the garbage has already cost the pest
        // his place. The assertion at the top of the loop relies on it.
        Type("kick # 2");
        remotes.pop_back();
        ASSERT_TRUE(Slot(0).spawned) << round;
    }
}

TEST_F(Clients, CarryTheirParametersToTheNextLevel)
{
    Start(Hall(), [] {
        using namespace script;
        // Parameter 16 carries the health over, and it turns up as armour on the next level, where
        // it can't be mistaken for the health given at the spawn.
        Define("set_change_parms", [] { global::Parm(16) = self[health]; });
        Define("client_connect", [] { self[armor_value] = global::Parm(16); });
        Define("leave", [] {
            global::server_flags = 5;
            ChangeLevel("test");
            // Only the first change may count: there is no map "none", so following this one would
            // end the game.
            ChangeLevel("none");
        });
    });
    Remote& ann = Join();
    Player()->health = 42;
    RunAs(WORLD, "leave");
    // The players stay connected but have to sign on again. This "begin" belongs to the level
    // before and must not put ann into the new one.
    EXPECT_THAT(Ask(ann, "begin"), HasSubstr(Wire({svc_stufftext}, "reconnect\n")));
    EXPECT_FALSE(Slot(0).spawned) << "that was the last level's";
    SignOn(ann);
    EXPECT_TRUE(Slot(0).spawned);
    EXPECT_EQ(Player()->armor_value, 42);
    EXPECT_EQ(progs_globals->server_flags, 5);

    Player()->health = 7;
    Type("skill 2.6\ncoop 1\ndeathmatch 1\nrestart");
    SignOn(ann);
    // A restart gives back what she arrived with, 42, and not the 7 she has now.
    EXPECT_EQ(Player()->armor_value, 42);
    // Skill 2.6 is rounded to 3, and coop switches deathmatch off.
    EXPECT_EQ(std::pair(Cvar_VariableValue("skill"), Cvar_VariableValue("deathmatch")),
              std::pair(3.0f, 0.0f));
}

TEST_F(Clients, AreLetGoWhenTheNextMapIsMissing)
{
    Start();
    const Remote& ann = Join();
    EXPECT_THAT(Type("changelevel none"), HasSubstr("Couldn't spawn server maps/none.bsp\n"));
    // The disconnect is the last thing she hears, so she isn't left waiting for a level.
    EXPECT_EQ(ann.heard.back(), svc_disconnect);
    EXPECT_EQ(net_activeconnections, 0);
    EXPECT_EQ(Type("changelevel test"), "Only the server may changelevel\n");

    EXPECT_THAT(Type("map test"), Not(HasSubstr("Couldn't")));
    Join("bob");
    EXPECT_TRUE(Slot(0).spawned);
}
