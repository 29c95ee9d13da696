// The signon, and the parser on good and on hostile messages in both protocols.
#include "client/entities.h"
#include "client/fixture.h"
#include "client/hooks.h"
#include "client/parse.h"
#include "core/arguments.h"
#include "core/error.h"
#include "models/model.h"
#include "models/palette.h"
#include "scene/screen_state.h"

#include <algorithm>

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;

namespace {

constexpr Protocol NORMAL = Protocol::Normal;
constexpr Protocol EXPANDED = Protocol::Expanded;

using Parser = ClientTest;

// One client message that holds several string commands, each a code and a terminated text, as the
// client batches them within a stage.
Bytes StringCommands(std::initializer_list<std::string_view> lines)
{
    Script script;
    for (const std::string_view line : lines)
        script.Byte({clc_stringcmd}).Text(line);
    return script.buffer.data;
}

TEST_F(Parser, AnswersEachStageOfTheSignon)
{
    // The colour packs two values into one byte: 77 is 4 * 16 + 13, which the client sends as
    // "color 4 13".
    Type("_cl_name Ada; _cl_color 77");
    cls.spawnparms = "a b ";
    scr_loading_disabled = true;
    Connect();

    std::vector<Bytes> replies;
    for (const Script& message : Signon(NORMAL)) {
        // Checked ahead of each message, because the loading screen must stay disabled until the
        // last one has completed the signon.
        EXPECT_TRUE(scr_loading_disabled);
        Deliver(message);
        std::ranges::copy(Received(), std::back_inserter(replies));
    }
    // Keepalives sent while loading are not answers to a stage, so they are dropped before the
    // comparison.
    std::erase(replies, Bytes{clc_nop});

    EXPECT_THAT(replies,
                ElementsAre(StringCommands({"prespawn"}),
                            StringCommands({"name \"Ada\"\n", "color 4 13\n", "spawn a b "}),
                            StringCommands({"begin"})));
    EXPECT_FALSE(scr_loading_disabled);
    EXPECT_EQ(cl.levelname, "The Box");
    EXPECT_EQ(cl_entities[0].model->name, "maps/box.bsp");
}

TEST_F(Parser, OverlongTextsNeverOverflowTheOutgoingMessage)
{
    Cvar_Set("_cl_name", std::string(5000, 'n'));
    cls.spawnparms = std::string(2047, 'p');
    // The fixture asserts that the signon completes, so this line is itself the check on the two
    // long texts.
    EnterLevel();

    const std::string words(600, 'w');
    // The first command fits and the second no longer does. It must be refused whole, leaving the
    // first intact in the message.
    EXPECT_THAT(Type("cmd say " + words + ";cmd say " + words), HasSubstr("too much to send"));
    Frame();
    EXPECT_THAT(Received(), ElementsAre(StringCommands({"say " + words})));
}

TEST_F(Parser, LoadingSendsAKeepaliveOnlyWhenTheConnectionIsFree)
{
    Connect();
    // The next frame sends this before it reads the server information, so the connection is still
    // occupied while the level loads and no keepalive can follow.
    Type("cmd ping");
    Deliver(ServerInfo(NORMAL)); // while the server has not taken that
    EXPECT_THAT(Received(), ElementsAre(StringCommands({"ping"})));

    Deliver(ServerInfo(NORMAL).Byte({svc_setview}).Short(2));
    // The previous call took the ping, so this time the connection is free for one keepalive.
    EXPECT_THAT(Received(), ElementsAre(Bytes{clc_nop}));
    EXPECT_EQ(cl.viewentity, 2); // the rest of the message outlived the wait
}

TEST_F(Parser, UpdatesDifferFromTheBaseline)
{
    EnterLevel();
    Deliver(Command(svc_updatecolors).Byte({1, 0x2A}));
    // After the entity number come model, frame, colormap and skin, then coordinates in eighths of
    // a unit, each followed by an angle byte. 80, -8 and 4 become 10, -1 and 0.5, and the angle 64
    // is a quarter turn, 90 degrees.
    Deliver(Command(svc_spawnbaseline)
                .Short(300)
                .Byte({CUBE, 7, 2, 3})
                .Short(80)
                .Byte({0})
                .Short(-8)
                .Byte({64})
                .Short(4)
                .Byte({0}));
    // The flags announce a wide entity number and a pitch, where 0xE0 is -32 of 256 steps, or -45
    // degrees. All else must come from the baseline.
    Deliver(Script().Time(2).Byte({0x81, 0x41}).Short(300).Byte({0xE0})); // only its pitch

    const Entity& entity = cl_entities.at(300);
    EXPECT_EQ(entity.model->name, "cube.mdl");
    EXPECT_EQ(entity.frame, 7);
    EXPECT_EQ(entity.skinnum, 3);
    EXPECT_EQ(entity.origin, (Vec3{10, -1, 0.5}));
    EXPECT_EQ(entity.angles, (Vec3{-45, 90, 0}));

    // The second player's colours, in the brightest and the darkest row.
    for (const int row : {0, 63 * 256}) {
        // 0x2A gives shirt colour 2 and trouser colour 10. The shirt's range at 16 maps to 0x20
        // upwards, but colours from the upper half of the palette run backwards, so the range at
        // 96 counts down from 0xAF. Index 200 lies in neither range and stays as it was.
        EXPECT_EQ(entity.colormap[row + 16 + 3], host_colormap[row + 0x20 + 3]);
        EXPECT_EQ(entity.colormap[row + 96 + 3], host_colormap[row + 0xAF - 3]);
        EXPECT_EQ(entity.colormap[row + 200], host_colormap[row + 200]);
    }
}

TEST_F(Parser, ReadsThePlayersData)
{
    EnterLevel();
    sbar_redraws = 1;
    // Fields follow in a fixed order, and the items are sent whatever the bits say. Velocity
    // travels in units of 16, so -3 becomes -48.
    Deliver(Command(svc_clientdata)
                .Short(0x7647) // height, ideal pitch, pitch punch, y velocity, ground, three stats
                .Byte({30, -5, -2, -3})
                .Long(INT32_MIN | 2)
                .Byte({4, 150, CUBE})
                .Short(-20)
                .Byte({9, 1, 2, 3, 255, 5}));

    EXPECT_EQ(cl.viewheight, 30);
    EXPECT_EQ(cl.idealpitch, -5);
    EXPECT_EQ(cl.punchangle, (Vec3{-2, 0, 0}));
    EXPECT_EQ(cl.velocity, (Vec3{0, -48, 0}));
    EXPECT_TRUE(cl.onground);
    // The order of the stats is not that of the message: health, frags, weapon model, ammo,
    // armour, weapon frame, four ammo counts, active weapon.
    EXPECT_THAT(std::span(cl.stats).first(11),
                ElementsAre(-20, 0, CUBE, 9, 150, 4, 1, 2, 3, 255, 5));
    // The items were bits 1 and 31. Bit 0 was not among them and keeps a time of zero, while the
    // sign bit counts as an item like the rest.
    EXPECT_EQ(cl.item_gettime[0], 0);
    EXPECT_GT(cl.item_gettime[31], 0);
    EXPECT_EQ(sbar_redraws, 0);

    // Outside the standard game the active weapon arrives as a bit number, so 31 becomes 1 << 31,
    // which is INT32_MIN as a signed value.
    standard_game = false;
    Script wide = Command(svc_expandedclientdata).Decimal(CLIENTDATA_ARMOR).Long(0);
    for (const int value : {1000, 70000, 300, 0, 0, 0, -4, 31})
        wide.Decimal(value);
    Deliver(wide);
    EXPECT_THAT(std::span(cl.stats).first(11),
                ElementsAre(70000, 0, 0, 300, 1000, 0, 0, 0, 0, -4, INT32_MIN));
    // A field whose bit is absent falls back to its default instead of keeping the 30 from before.
    EXPECT_EQ(cl.viewheight, DEFAULT_VIEWHEIGHT);
}

TEST_F(Parser, ExpandedProtocolCarriesWideNumbers)
{
    // Indices start at 1, so the last of 400 names is model 400, too large for a byte. Only that
    // one is a spinner, and a truncated index would find another model.
    std::vector<std::string> models(400, "cube.mdl");
    models.front() = "maps/box.bsp";
    models.back() = "spinner.mdl";
    Connect();
    // The twelve bytes after the model are frame, colormap and skin, then each coordinate with its
    // angle. The pair 0, 1 is the short 256, a height of 32 units.
    Deliver(ServerInfo(EXPANDED, models)
                .Byte({svc_expandedspawnstatic})
                .Decimal(400)
                .Byte({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0})
                .Time(1)
                .Update(EXPANDED, 40000, 400, {1, 2, 3}, UPDATE_NOLERP));

    EXPECT_EQ(cl_entities.at(40000).model->name, "spinner.mdl");
    EXPECT_EQ(cl_entities.at(40000).origin, (Vec3{1, 2, 3}));
    EXPECT_EQ(cl_static_entities.at(0).origin, (Vec3{0, 0, 32}));
    EXPECT_NE(cl_static_entities.at(0).efrag, nullptr);
    // A connection that began as Expanded refuses the Normal form of this command.
    EXPECT_THAT(HostErrorOf([&] { Deliver(Script().ClientData(NORMAL)); }),
                HasSubstr("command unavailable for expanded protocol"));
}

TEST_F(Parser, TheHighestEntityNumberCostsNoMoreThanAnyOther)
{
    EnterLevel(EXPANDED);
    const size_t held = cl_entities.size();
    const int last = MAX_CLIENT_ENTITIES - 1;
    Deliver(Command(svc_expandedspawnbaseline)
                .Decimal(last)
                .Decimal(CUBE)
                .Byte({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    Deliver(Script().Time(2).ClientData(EXPANDED).Update(EXPANDED, last, CUBE, {5, 0, 0}));
    // One new entry, not one for each number up to the highest.
    EXPECT_EQ(cl_entities.size(), held + 1);
    EXPECT_EQ(cl_entities.at(last).model->name, "cube.mdl");
    EXPECT_THAT(cl_visible_entities, testing::Contains(&cl_entities.at(last)));
}

TEST_F(Parser, AnswersEveryOfferAndFollowsTheServersSwitch)
{
    EnterLevel();
    float time = 1;
    // Each call moves entity 2 to x = time, which proves that the message was read whichever form
    // it had. The extra frame is needed because the client writes before it reads, so the
    // acknowledgement leaves one frame late.
    const auto answers_to = [&](Protocol form, int bits) {
        time += 1;
        Deliver(Script().Time(time).ClientData(form, bits).Update(form, 2, CUBE, {time, 0, 0}));
        Frame(1);
        EXPECT_EQ(cl_entities.at(2).origin.x, time);
        return std::ranges::count(Received(), Bytes{clc_ackexpanded});
    };

    EXPECT_EQ(answers_to(NORMAL, 0), 0);
    EXPECT_EQ(answers_to(NORMAL, CLIENTDATA_OFFER_EXPANDED), 1);
    EXPECT_EQ(answers_to(NORMAL, CLIENTDATA_OFFER_EXPANDED), 1); // the answer was slow, or lost
    EXPECT_EQ(cl_protocol, NORMAL);
    // The first Expanded message is the switch, and from then on an offer needs no answer.
    EXPECT_EQ(answers_to(EXPANDED, CLIENTDATA_OFFER_EXPANDED), 0);
    // A late Normal message is still read, but it must not switch the client back.
    EXPECT_EQ(answers_to(NORMAL, 0), 0); // a straggler
    EXPECT_EQ(cl_protocol, EXPANDED);
}

// A message and the error text it must cause. The tests differ in whether that error ends the game
// or the program, and in whether the text must match whole.
struct Hostile {
    Script message;
    const char* complaint;
};

TEST_F(Parser, BadMessagesEndTheGame)
{
    // Many cases sit just outside a range: the level has four models, so ROCKET + 1 is 5, and
    // TEST_PLAYERS is one past the last player slot.
    const std::vector<Hostile> cases{
        {Command(svc_bad), "Illegible"},
        {Script().Byte({127}), "Illegible"},
        {Script().Update(NORMAL, 2, ROCKET + 1, {}), "bad model number 5"},
        {Script().Update(NORMAL, -2, CUBE, {}), "bad entity number -2"},
        {Script().Update(NORMAL, 0, CUBE, {}), "the world cannot be updated"},
        {Script().ClientData(EXPANDED).Update(EXPANDED, 2, -1, {}), "bad model number -1"},
        {Command(svc_expandedspawnbaseline).Decimal(INT32_MAX), "bad entity"},
        {Command(svc_spawnstatic).Byte({200}).Long(0).Long(0).Long(0), "bad model"},
        {Command(svc_sound).Byte({0}).Short(8).Byte({2}).Position({}), "bad sound number 2"},
        {Command(svc_expandedspawnstaticsound).Position({}).Decimal(-7).Short(0), "bad sound"},
        {Command(svc_setview).Short(-1), "bad view entity"},
        {Command(svc_updatestat).Byte({STAT_WEAPON}).Long(99), "bad model"},
        {Command(svc_clientdata).Short(CLIENTDATA_WEAPON).Long(0).Byte({99}), "bad model"},
        {Command(svc_updatename).Byte({TEST_PLAYERS}).Text("x"), "svc_updatename > MAX_SCOREBOARD"},
        {Command(svc_signonnum).Byte({4}), "Received signon 4 when at 4"},
        {Command(svc_version).Long(16), "protocol 16 instead of 15 or 2119279119"},
        {Script().Time(NAN), "bad server time"},
        {ServerInfo(NORMAL, {}), "not a map"},
        {ServerInfo(NORMAL, {"cube.mdl"}), "not a map"},
        {ServerInfo(NORMAL, {"maps/box.bsp", "gone.mdl"}).Update(NORMAL, 1, MAP, {}), "no level"},
    };
    // With the command listing on, unknown codes pass through the code that prints names as well
    // as through the parser.
    Type("cl_shownet 2");
    for (const Hostile& hostile : cases) {
        // Each of these errors ends the game, so every case needs a level of its own.
        EnterLevel();
        EXPECT_THAT(HostErrorOf([&] { Deliver(hostile.message); }), HasSubstr(hostile.complaint));
    }
}

TEST_F(Parser, ARefusedServerInformationEndsTheGameAndIsReadNoFurther)
{
    // The stuffed echo is a probe: had parsing gone on after the refusal, the text would be
    // waiting in the console buffer. 17 is one player above the limit.
    const Hostile cases[] = {
        {Command(svc_serverinfo).Long(99).Byte({svc_stufftext}).Text("echo misread\n"),
         "Server returned version 99, not 15 or 0x7e51a20f\n"},
        {Command(svc_serverinfo).Long(15).Byte({17, svc_stufftext}).Text("echo misread\n"),
         "Bad maxclients (17) from server\n"},
    };
    for (const Hostile& hostile : cases) {
        Connect();
        EXPECT_THAT(OutputOf([&] { EXPECT_THROW(Deliver(hostile.message), EndGame); }),
                    HasSubstr(hostile.complaint));
        // Running the buffer shows that the echo never reached it.
        EXPECT_EQ(Type(""), "");
    }
}

TEST_F(Parser, SomeBadMessagesAreFatal)
{
    // The indices are one past the end: 32 stats, 64 light styles, and colormap 3 with two
    // players. 0x881 flags an update that carries just a colormap.
    const std::vector<Hostile> cases{
        {Command(svc_updatestat).Byte({32}).Long(0), "svc_updatestat: 32 is invalid"},
        {Command(svc_lightstyle).Byte({64}).Text("a"), "svc_lightstyle > MAX_LIGHTSTYLES"},
        {Script().Short(0x881).Byte({2, TEST_PLAYERS + 1}), "i >= cl.maxclients"},
        {Command(svc_temp_entity).Byte({14}), "CL_ParseTEnt: bad type"},
    };
    // Entered once for all the cases, unlike the errors that end a game.
    EnterLevel();
    for (const Hostile& hostile : cases)
        EXPECT_EQ(FatalErrorOf([&] { Deliver(hostile.message); }), hostile.complaint);
}

// One of each command that has fields and needs a level.
std::vector<Script> LevelCommands()
{
    // Zero longs serve as four bytes of filler. The first entry sets every update bit, so each
    // optional field must be there: the two longs and the byte after the effects are three
    // coordinates and three angles.
    return {
        Script().Short(0xFFFF).Short(2).Byte({CUBE, 0, 1, 0, 0}).Long(0).Long(0).Byte({0}),
        Script().ClientData(NORMAL),
        Command(svc_spawnbaseline).Short(2).Byte({CUBE}).Long(0).Long(0).Long(0),
        Command(svc_spawnstatic).Byte({CUBE}).Long(0).Long(0).Long(0),
        Command(svc_sound).Byte({3, 255, 64}).Short(8).Byte({1}).Position({}),
        Command(svc_spawnstaticsound).Position({}).Byte({1, 255, 64}),
        Command(svc_particle).Position({}).Byte({0, 0, 0, 10, 70}),
        Command(svc_damage).Byte({5, 5}).Position({}),
        Command(svc_temp_entity).Byte({TEMP_COLORED_EXPLOSION}).Position({}).Byte({7, 0}),
        Command(svc_temp_entity).Byte({TEMP_LIGHTNING1}).Short(1).Position({}).Position({}),
        Command(svc_updatecolors).Byte({0, 0xFF}),
        Command(svc_updatefrags).Byte({1}).Short(-3),
        Command(svc_updatestat).Byte({STAT_WEAPON}).Long(CUBE),
    };
}

TEST_F(Parser, CommandsNeedALevelAndAllOfTheirBytes)
{
    // Connected but without server information, so there is no level for a command to act on.
    Connect();
    for (const Script& command : LevelCommands())
        EXPECT_NE(HostErrorOf([&] { Deliver(command); }), "") << int{command.buffer.data[0]};

    EnterLevel();
    // Taken by value, since the loop below shortens the message in place through the reference to
    // its bytes.
    for (Script command : LevelCommands()) {
        Bytes& bytes = command.buffer.data;
        SCOPED_TRACE(int{bytes[0]});
        // The whole command must pass first, or the errors for its shortened forms would prove
        // nothing.
        EXPECT_EQ(HostErrorOf([&] { Deliver(command); }), "");

        const size_t shortest = bytes[0] == svc_temp_entity ? 2 : 1; // no kind at all is fatal
        // Drops one byte at a time: a four-byte svc_updatefrags is tried with three, two and one.
        // A read past the end must be reported at every length.
        for (bytes.pop_back(); bytes.size() >= shortest; bytes.pop_back())
            EXPECT_THAT(HostErrorOf([&] { Deliver(command); }), EndsWith("Bad server message"));
    }
}

TEST_F(Parser, PassesOnTextsAndEvents)
{
    // Static, so that the lambda can reach it without a capture.
    static std::string centered;
    client_hooks.center_print = [](std::string_view text) { centered = text; };
    EnterLevel();
    // The percent sign must come through as plain text and not as a format. The 40 and 80 letters
    // are longer than the name and the light style can hold, and must be cut to 31 and 63.
    Deliver(Command(svc_stufftext)
                .Text("echo 100%s\n")
                .Byte({svc_updatename, 1})
                .Text(std::string(40, 'n'))
                .Byte({svc_lightstyle, 63})
                .Text(std::string(80, 'z'))
                .Byte({svc_updatestat, STAT_MONSTERS})
                .Long(INT32_MAX)
                .Byte({svc_killedmonster, svc_foundsecret, svc_setpause, 1, svc_finale})
                .Text("The end"));

    EXPECT_EQ(Type(""), "100%s \n");
    EXPECT_EQ(cl.scores[1].name, std::string(31, 'n'));
    EXPECT_EQ(cl_lightstyles[63].map, std::string(63, 'z'));
    // The kill adds one to INT32_MAX, and the count must wrap round.
    EXPECT_EQ(cl.stats[STAT_MONSTERS], INT32_MIN);
    EXPECT_EQ(cl.stats[STAT_SECRETS], 1);
    EXPECT_TRUE(cl.paused);
    EXPECT_EQ(cl.intermission, Intermission::Finale);
    // The finale records the server's time, which the signon left at 1.
    EXPECT_EQ(cl.completed_time, 1);
    EXPECT_EQ(centered, "The end");
}

TEST_F(Parser, ListsAMessagesCommands)
{
    EnterLevel();
    Type("cl_shownet 2");
    // Each number is the count of bytes read so far, less one. The time takes five bytes, so the
    // update starts at 5; its flags and entity number take two, which puts the kill at 7. The end
    // consumes nothing and shows 7 again.
    EXPECT_EQ(OutputOf([&] {
                  Deliver(Script().Time(2).Byte({0x80, 1, svc_killedmonster}));
              }),
              "------------------\n  0:svc_time\n  5:fast update\n  7:svc_killedmonster\n"
              "  7:END OF MESSAGE\n\n");
}

} // namespace
