// What the server tells its clients, in both protocols, and how it chooses between them.
#include "dedicated/fixture.h"
#include "formats/script_engine.h"
#include "server/area.h"
#include "server/effects.h"

using formats::script::Block;
using testing::ElementsAre;
using testing::HasSubstr;
using Sound = ScriptedClient::Sound;

namespace {

// Names run from prefix1 to prefix<count>, so a test can ask for the last one by name, such as
// s200 or s300.
void PrecacheSounds(int count, const std::string& prefix = "s")
{
    for (int i = 1; i <= count; ++i)
        formats::script::PrecacheSound(prefix + std::to_string(i));
}

// Both the counter and the While belong to the script, so the repetition happens when the server
// runs the program, unlike the C++ loop in PrecacheSounds.
void Repeat(int times, const Block& body)
{
    using namespace formats::script;
    Float done = 0;
    While(done < times, [&] {
        body();
        done += 1;
    });
}

// These entities get no model. They raise the entity count without adding a baseline to the
// signon, which lets the entity limit be tested apart from the signon's size.
void SpawnUnseen(int count)
{
    Repeat(count, [] { Discard(formats::script::Spawn()); });
}

// A cube costs a baseline of 16 bytes in the signon. One made static costs a message of 14 bytes
// instead and gives its entity back, so statics hardly raise the entity count.
void SpawnCubes(int count, bool as_statics = false)
{
    using namespace formats::script;
    Repeat(count, [&] {
        Entity cube = Spawn();
        SetModel(cube, "progs/player.mdl");
        if (as_statics)
            MakeStatic(cube);
    });
}

class EitherProtocol : public DedicatedServer, public testing::WithParamInterface<Protocol> {
protected:
    EitherProtocol()
    {
        // The number of sounds alone picks the protocol: 300 is past the limit of the normal one
        // and 200 is below it. Both include s200, which a later test plays.
        worldspawn = [] { PrecacheSounds(GetParam() == Protocol::Expanded ? 300 : 200); };
    }
};

TEST_P(EitherProtocol, ClientsSignOnOverUdpAndSeeEachOtherMove)
{
    // Has to be set before Start, which opens the server's network.
    real_sockets = true;
    map.keys = {{"message", "The Box"}};
    Start(2);
    Bot& runner = bots[1];
    EXPECT_EQ(runner.level.announced, GetParam());
    EXPECT_EQ(runner.level.title, "The Box");
    EXPECT_THAT(runner.level.models, ElementsAre("", "maps/box.bsp", CUBE));
    EXPECT_THAT(runner.printed, HasSubstr("\2\nVERSION 1.09 SERVER (" + std::to_string(progs_crc)));
    // Two colours share one byte, the upper in the high four bits: 4 * 16 + 12 = 76.
    EXPECT_EQ(runner.level.scores[0], (ScriptedClient::Score{"bot0", 0, 4 * 16 + 12}));

    // Facing yaw 90, which is along +y, a step to the right leads along +x, towards the far wall.
    runner.move = {.viewangles = {0, 90, 0}, .sidemove = 400};
    runner.buttons = BUTTON_JUMP;
    runner.impulse = 7;
    Play(0.8f);
    // Velocity is sent in units of 16, so the value seen may be that much off the top speed of
    // 320.
    EXPECT_NEAR(runner.level.velocity.x, 320, 16);
    Play(2);
    // A move stops 1/32 short of the wall. At 239.96875 that is 1919.75 eighths, cut to 1919,
    // which reads back as 239.875.
    EXPECT_EQ(runner.Origin(), (Vec3{239.875f, 0, 24})); // at the far wall, in eighths
    // Entity 0 is the world and clients follow from 1, so bots[1] is entity 2 to everyone.
    EXPECT_EQ(bots[0].level.entities.at(2).origin, runner.Origin());
    EXPECT_EQ(bots[0].level.entities.at(2).angles[YAW], 90);
    EXPECT_EQ(bots[0].Origin().x, -200);
    EXPECT_TRUE(runner.level.data_bits & CLIENTDATA_ONGROUND);
    EXPECT_EQ(Player(1)->button0, 0);
    EXPECT_EQ(Player(1)->button2, 1);
    EXPECT_EQ(Player(1)->impulse, 7); // the later moves had none
}

TEST_P(EitherProtocol, ClientDataCarriesThePlayersState)
{
    Start(1);
    EntityVars& player = *Player(0);
    player.health = -5;
    // The normal protocol has one byte for armour, so 300 arrives as 300 - 256 = 44. Health is
    // sent wider and keeps its sign.
    player.armor_value = 300;
    player.weapon_frame = 3;
    // The stat holds the model's place in the precache list, which is 2 after the empty name and
    // the map.
    player.weapon_model = player.model;
    player.ammo_cells = 44;
    player.weapon = 32;
    player.items = 9;
    player.frags = 2.5f;
    player.damage_taken = 10;
    player.fix_angle = 1;
    player.angles = {0, 45, 0};
    player.view_offset.z = -8;
    player.punch_angle = {-60, 0, 80}; // wears off by ten degrees a second
    // The server flags travel in the top four bits of the items: 8 << 28 is the sign bit, hence
    // INT32_MIN | 9 below.
    progs_globals->server_flags = 8;
    Play(0.5f);

    ScriptedClient::Level& seen = bots[0].level;
    EXPECT_EQ(seen.stats[STAT_HEALTH], -5);
    EXPECT_EQ(seen.stats[STAT_ARMOR], GetParam() == Protocol::Expanded ? 300 : 300 % 256);
    EXPECT_EQ(seen.stats[STAT_WEAPONFRAME], 3);
    EXPECT_EQ(seen.stats[STAT_WEAPON], 2);
    EXPECT_EQ(seen.stats[STAT_CELLS], 44);
    EXPECT_EQ(seen.stats[STAT_ACTIVEWEAPON], 32);
    EXPECT_EQ(seen.items, INT32_MIN | 9);
    EXPECT_EQ(seen.scores[0].frags, 2);
    EXPECT_EQ(seen.view_height, -8);
    // The punch is 100 long and loses 5 in half a second, which scales it by 0.95 to {-57, 0, 76}.
    // The tolerance covers whole degrees on the wire and the frame in which it was sent.
    EXPECT_LT(Length(seen.punch - Vec3{-57, 0, 76}), 2);
    EXPECT_EQ(seen.forced_angles[YAW], 45);
    // The server clears the damage and the fixed angle once they are sent, so half a second of
    // frames still yields one message of each.
    EXPECT_EQ(seen.counts[svc_damage], 1);
    EXPECT_EQ(seen.counts[svc_setangle], 2); // the signon had one
}

TEST_P(EitherProtocol, UpdatesCarryEveryFieldOfWhatIsInSight)
{
    // This room has no opening to the main one, so the cube in it is out of the player's sight and
    // must be left out of his updates.
    map.brushes.push_back(formats::Box({400, 0, 0}, {600, 200, 200}, {}, formats::Fill::Air));
    Start(1);
    const EdictNum hidden = AddCube({500, 100, 50});
    // Fills the numbers up to 299 so that the next cube becomes 300, which does not fit in the one
    // byte of a short entity number.
    while (num_edicts < 300)
        ED_Alloc();
    // The coordinates are whole eighths and the angles whole 256ths of a circle, so they survive
    // the trip and can be compared exactly.
    const EdictNum cube = AddCube({10, -20.5f, 30});
    cube->angles = {45, 90, -45};
    cube->frame = 1;
    cube->skin = 2;
    cube->colormap = 3;
    cube->effects = EFFECT_MUZZLEFLASH | EFFECT_DIMLIGHT;
    // A client is sent his own entity even when it has no model, so key 1 is still expected.
    Player(0)->modelindex = 0;
    Play(FRAME_SECONDS);

    const auto& seen = bots[0].level.entities;
    EXPECT_THAT(seen, ElementsAre(testing::Key(1), testing::Key(300))) << hidden.number;
    EXPECT_THAT(seen.at(300), testing::FieldsAre(cube->origin, cube->angles, 2, 1, 3, 2, 10));
    Play(FRAME_SECONDS);
    // A muzzle flash lasts one frame: the server takes that bit away after sending it, and 2 | 8 =
    // 10 becomes 8.
    EXPECT_EQ(seen.at(300).effects, EFFECT_DIMLIGHT);
}

TEST_P(EitherProtocol, TheProgramsMessagesReachTheirAudience)
{
    // The first argument of the Write calls is the destination: 0 is the unreliable datagram, 1
    // the client in msg_entity, 2 everyone reliably, and 3 the signon that later clients receive.
    // msg_entity therefore has to be set before the writes to 1.
    more_functions = [] {
        using namespace formats::script;
        Define("speak", [] {
            Entity first = NextEntity(world);
            BroadcastPrint("to ", "all\n");
            ClientPrint(first, "to ", "one\n");
            ClientPrint(world, "to nobody\n");
            CenterPrint(first, "centre");
            SendCommand(first, "bf\n");
            SetLightStyle(63, "az");
            SetLightStyle(64, "no");
            StartSound(first, 3, "s200", 0.5, 2);
            StartSound(first, 3, "absent", 1, 1);
            ParticleEffect(first[origin], Vec3{0, 0, 100}, 5, 20);
            global::msg_entity = first;
            WriteByte(1, svc_setview);
            WriteEntity(1, self);
            WriteByte(2, svc_updatestat);
            WriteByte(2, STAT_SECRETS);
            WriteLong(2, 70000.9);
        });
    };
    Start(2);
    // Drops what the signon printed, so that only the output of speak is compared.
    bots[0].printed = bots[1].printed = "";
    Schedule("speak");
    // Each bad call costs a warning and nothing else: the print to the world, the style past the
    // last one, 63, and the sound that was not precached.
    EXPECT_EQ(Play(0.5f), "tried to sprint to a non-client\n"
                          "PF_lightstyle: style 64 exceeds count 64\n"
                          "SV_StartSound: absent not precacheed\n");

    EXPECT_EQ(bots[0].printed + bots[0].center_printed + bots[0].stuffed,
              "to all\nto one\ncentrebf\n");
    EXPECT_EQ(bots[1].printed + bots[1].center_printed + bots[1].stuffed, "to all\n");
    // Schedule's own entity is the newest one and is self in speak, so the first bot now looks
    // through it while the second keeps its own view.
    EXPECT_EQ(bots[0].level.view_entity, num_edicts - 1);
    EXPECT_EQ(bots[1].level.view_entity, 2);
    for (Bot& bot : bots) {
        // Volume 0.5 becomes 127 of 255 and attenuation 2 becomes 2 * 64 = 128. The sound comes
        // from the middle of the player's box, which lies (32 - 24) / 2 = 4 above his origin at
        // 24.
        EXPECT_THAT(bot.level.sounds, ElementsAre(Sound{1, 3, "s200", 127, 128, {-200, 0, 28}}));
        EXPECT_EQ(bot.level.counts[svc_particle], 1);
        EXPECT_EQ(bot.level.stats[STAT_SECRETS], 70000);
        EXPECT_EQ(bot.level.styles[63], "az");
    }
    EXPECT_EQ(Join("late").level.styles[63], "az");
}

TEST_P(EitherProtocol, FullSharedBuffersLoseOnlyUnreliableDataAndOnlyWholeCommands)
{
    more_functions = [] {
        using namespace formats::script;
        // One command is 6 bytes, so each of the three destinations is given 9000 bytes in a
        // single frame.
        Define("burst", [] {
            Repeat(1500, [] {
                for (const int destination : {0, 2, 3}) {
                    WriteByte(destination, svc_updatestat);
                    WriteByte(destination, STAT_SECRETS);
                    WriteLong(destination, 1);
                }
            });
        });
    };
    Start(1);
    bots[0].level.counts.clear();
    Schedule("burst");
    Play(2);
    EXPECT_TRUE(bots[0].InGame());
    // The reliable 1500 arrive either way. Those for the datagram are lost in the normal protocol
    // and fit in the expanded one, and a command cut in half would spoil the parsing.
    EXPECT_EQ(bots[0].level.counts[svc_updatestat], GetParam() == Protocol::Expanded ? 3000 : 1500);
    // The signon keeps its 1500, and a client entering the game gets four more stats: the totals
    // and the counts of secrets and monsters.
    EXPECT_EQ(Join("late").level.counts[svc_updatestat], 1500 + 4);
}

// Names go by position, so Normal has to stay first in the list.
INSTANTIATE_TEST_SUITE_P(, EitherProtocol, testing::Values(Protocol::Normal, Protocol::Expanded),
                         [](const auto& info) { return info.index ? "Expanded" : "Normal"; });

// A level and the protocol it must get. Most come in pairs on either side of a limit. The empty
// slot 0 counts, so 254 sounds make 255; 18 + 581 entities make 599; the signon takes (17 + 482) *
// 16 + 14 = 7998 bytes or (17 + 483) * 16 = 8000. In LongNames the 200 names with their
// terminators take 8692 bytes, though their number is within the limit.
struct Load {
    const char* name;
    Protocol expected;
    Block worldspawn;
};

class ProtocolChoice : public DedicatedServer, public testing::WithParamInterface<Load> {};

TEST_P(ProtocolChoice, FollowsFromTheLevelAndAClientCanSignOn)
{
    worldspawn = GetParam().worldspawn;
    Start(1);
    EXPECT_EQ(bots[0].level.announced, GetParam().expected);
    if (GetParam().expected == Protocol::Normal) {
        EXPECT_LE(bots[0].largest_reliable, MAX_RELIABLE_MESSAGE);
    }
}

// The map has 18 entities of its own, and 17 baselines of 16 bytes.
const Load LOADS[] = {
    {"Sounds255", Protocol::Normal, [] { PrecacheSounds(254); }},
    {"Sounds256", Protocol::Expanded, [] { PrecacheSounds(255); }},
    {"Entities599", Protocol::Normal, [] { SpawnUnseen(581); }},
    {"Entities600", Protocol::Expanded, [] { SpawnUnseen(582); }},
    {"Statics127", Protocol::Normal, [] { SpawnCubes(127, true); }},
    {"Statics128", Protocol::Expanded, [] { SpawnCubes(128, true); }},
    {"Signon7998", Protocol::Normal, [] { SpawnCubes(482), SpawnCubes(1, true); }},
    {"Signon8000", Protocol::Expanded, [] { SpawnCubes(483); }},
    {"LongNames", Protocol::Expanded, [] { PrecacheSounds(200, std::string(40, 's')); }},
};

INSTANTIATE_TEST_SUITE_P(, ProtocolChoice, testing::ValuesIn(LOADS),
                         [](const auto& info) { return info.param.name; });

TEST_F(DedicatedServer, WideIndexesOfSceneryAndSoundsArriveWhole)
{
    // With the empty name and the map before them, the last of these submodels has index 301, too
    // wide for a byte.
    for (int i = 1; i <= 300; ++i)
        map.entities.push_back({"prop", {}, {}, {formats::Box({0, 0, 0}, {8, 8, 8})}});
    worldspawn = [] {
        PrecacheSounds(300);
        formats::script::AmbientSound(Vec3{1, 2, 3}, "s300", 1, 3);
    };
    more_functions = [] {
        using namespace formats::script;
        Define("prop", [] { MakeStatic(self); });
    };
    Start(1);
    SV_StartSound(Player(0), 0, "s299", 255, 1);
    // Hands the server's pending datagram straight to the bot, without running a frame.
    bots[0].Receive(sv.datagram.data);

    const ScriptedClient::Level& seen = bots[0].level;
    ASSERT_EQ(seen.statics.size(), 300);
    EXPECT_EQ(seen.models.at(seen.statics.back().modelindex), "*300");
    EXPECT_THAT(seen.sounds, ElementsAre(Sound{0, 0, "s300", 255, 192, {1, 2, 3}},
                                         Sound{1, 0, "s299", 255, 64, {-200, 0, 28}}));
}

TEST_F(DedicatedServer, TheLongestUpdatesNeverOverrunANormalDatagram)
{
    Start(1);
    // Without this the bot could move to the expanded protocol, and the normal limit would no
    // longer be met.
    bots[0].accepts_offer = false;
    const EdictNum filler = ED_Alloc();
    // Cubes numbered from 256 need two bytes for the number. With each field differing from the
    // baseline an update is 4 bytes of flags and number, 5 of single fields, 6 of origin and 3 of
    // angles: 18.
    while (num_edicts < 256)
        ED_Alloc();
    for (int i = 0; i < 70; ++i) {
        const EdictNum cube = AddCube({8, 8, 8});
        cube->angles = {90, 90, 90};
        cube->frame = cube->skin = cube->colormap = cube->effects = 1;
    }

    // Updates of 11 bytes shift the 18-byte ones, so that every remainder is met.
    for (int shift = 0; shift < 18; ++shift) {
        // Earlier ones stay small, so the count of 11-byte updates goes from 1 to 18. As 11 and 18
        // share no factor, the space left over takes each remainder once.
        EdictNum small{filler.number + shift};
        *small = *EdictNum{num_edicts - 1};
        small->angles = {};
        small->frame = small->skin = small->effects = 0;
        small->colormap = 1;
        SV_LinkEdict(small, Touch::Nothing);
        EXPECT_EQ(Play(FRAME_SECONDS), "packet overflow\n");
    }
    // At some shift the updates end exactly at the limit, and at none do they pass it.
    EXPECT_EQ(bots[0].largest_datagram, MAX_DATAGRAM);
}

TEST_F(DedicatedServer, AnOverflowSwitchesEveryoneToTheExpandedProtocolOverABadLink)
{
    sim_link = {.loss = 0.25, .latency = 0.3};
    Start(2);
    bots[1].accepts_offer = false;
    // The origins alone need 200 * 6 = 1200 bytes a frame.
    for (int i = 0; i < 200; ++i)
        AddCube({8, 8, 8});
    EXPECT_THAT(Play(4), HasSubstr("packet overflow\n"));
    EXPECT_EQ(Play(1), "");
    for (Bot& bot : bots) {
        // announced is what the signon said and stays Normal, while form follows the protocol in
        // use. The 202 entities are the cubes and both players.
        EXPECT_EQ(bot.level.announced, Protocol::Normal);
        EXPECT_EQ(bot.level.entities.size(), 202);
    }
    EXPECT_EQ(Join("late").level.announced, Protocol::Expanded);

    sim_link = {};
    // The cubes were added by hand and are not in the map, so the restarted level is small enough
    // for the normal protocol again.
    Play(5, "restart");
    EXPECT_EQ(bots[0].level.form, Protocol::Normal);
    EXPECT_FALSE(bots[0].level.data_bits & CLIENTDATA_OFFER_EXPANDED);
}

TEST_F(DedicatedServer, EachPlayersIdealPitchFollowsTheStairsBeforeHim)
{
    for (int step = 0; step < 9; ++step) {
        const auto n = static_cast<float>(step);
        map.brushes.push_back(formats::Box({-170 + 12 * n, -64, 0}, {0, 64, 4 + 4 * n}));
    }
    Start(2);
    bots[1].move.viewangles = {0, 90, 0};
    Play(0.5f, "sv_idealpitchscale 2");
    // Each step rises by 4, times the scale of 2, and looking up is negative: -8. The second bot
    // looks along the foot of the stairs, over level floor.
    EXPECT_EQ(bots[0].level.ideal_pitch, -8);
    EXPECT_EQ(bots[1].level.ideal_pitch, 0);
}

} // namespace
