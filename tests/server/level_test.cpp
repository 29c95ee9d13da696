// The choice of protocol, what goes into a datagram, and the builtins that act on the world.
#include "server/area.h"
#include "server/fixture.h"

using namespace formats::script;
using testing::HasSubstr;
using testing::Not;

namespace {

// Does `body` as often as the variable says.
void Repeat(const char* variable, const Block& body)
{
    // The variable is read when the script runs, not when it is compiled, so one program serves
    // for many counts. Zero does nothing, and a fraction counts as one more: 2.5 gives three
    // rounds.
    Float left = CvarValue(variable);
    While(left > 0, [&] {
        body();
        left -= 1;
    });
}

// The entity "filler" makes scratch1 bare entities, scratch2 with a model, and scratch3 static.
void DefineFiller()
{
    // It runs while the level spawns, before the baselines are made, so what it makes counts
    // towards the limits on them.
    Define("filler", [] {
        // Without a model these get no baseline and only raise the number of entities.
        Repeat("scratch1", [] { Discard(Spawn()); });
        Repeat("scratch2", [] { SetModel(Spawn(), "progs/player.mdl"); });
        Repeat("scratch3", [] {
            // MakeStatic turns the entity into one that the clients keep for themselves and frees
            // it on the server, so these don't add up as entities.
            const Entity torch = Spawn();
            SetModel(torch, "progs/player.mdl");
            MakeStatic(torch);
        });
    });
}

class Level : public ServerTest {
protected:
    static formats::Map TwoRooms()
    {
        formats::Map map = Hall();
        // The room begins at x = 1000 and the hall ends at 512, so neither can be seen from the
        // other.
        map.brushes.push_back(
            formats::Box({1000, -64, 0}, {1128, 64, 128}, {}, formats::Fill::Air));
        map.entities = {{"filler"}};
        return map;
    }

    void StartWith(const Block& define = [] {})
    {
        Start(TwoRooms(), [&] {
            DefineFiller();
            define();
        });
    }

    // Borrows the first player's model, so one must have joined before. Both the name and the
    // index are needed for the entity to be sent, and Place links it where visibility is worked
    // out.
    static EdictNum SpawnVisible(Vec3 place)
    {
        const EdictNum ent = Spawn(MOVETYPE_NONE, SOLID_NOT, {});
        ent->model = Player()->model;
        ent->modelindex = Player()->modelindex;
        Place(ent, place);
        return ent;
    }
};

} // namespace

TEST_F(Level, UsesTheExpandedProtocolOnlyPastALimit)
{
    // The world, four players and the filler are there already. A baseline takes 16 bytes, and the
    // filler has none.
    const std::pair<const char*, Protocol> cases[] = {
        {"scratch1 593", Protocol::Normal}, {"scratch1 594", Protocol::Expanded},
        {"scratch2 494", Protocol::Normal}, {"scratch2 495", Protocol::Expanded},
        {"scratch3 127", Protocol::Normal}, {"scratch3 128", Protocol::Expanded},
    };
    StartWith();
    Remote& ann = Join();
    // Each pair lies on either side of one limit. The 6 entities already there and 594 more make
    // 600. The world, the players and 495 models make 500 baselines, or 8000 bytes. The last pair
    // turns on the 128th static entity.
    for (const auto& [setting, protocol] : cases) {
        SCOPED_TRACE(setting);
        // All three counts are reset first, so that only the one under test comes near its limit.
        // The restart then runs the filler again with the new counts.
        Type(std::string("scratch1 0\nscratch2 0\nscratch3 0\n") + setting + "\nrestart");
        EXPECT_EQ(sv_protocol, protocol);
        // Ann stays connected through the restart but has to sign on again, one step after the
        // other.
        for (const char* step : {"prespawn", "spawn", "begin"}) {
            Send(ann, step);
            Frames(8); // a long message takes several round trips
        }
        ASSERT_TRUE(svs.clients[0].spawned);

        // Walking shows that the game can be played under the protocol chosen, and not just that
        // it was chosen.
        ann.move.forwardmove = 200;
        Frames(4);
        ann.move = {};
        EXPECT_GT(Player()->origin.x, 20);
        // The time comes first, one byte and a float of four, so the client data starts at 5.
        EXPECT_EQ(ann.datagram.at(5), CodeInForm(svc_clientdata, protocol));
    }
}

TEST_F(Level, SendsWhatMayBeSeenAsChangesFromTheBaseline)
{
    StartWith();
    const Remote& ann = Join();
    const EdictNum lamp = SpawnVisible({100, 0, 0});
    // The lamp was made after the level's baselines, so its own is empty. Model, x and frame
    // differ from it and are sent; y and z are 0 and are left out.
    lamp->frame = 3;
    lamp->effects = EFFECT_MUZZLEFLASH;
    Frames();
    // The flash lasts for one frame, and the server then clears it. The frames that follow bring
    // an update without it, which is the one looked for.
    EXPECT_EQ(lamp->effects, 0);
    Frames(2);
    const int bits = UPDATE_MARKER | UPDATE_MOREBITS | UPDATE_ORIGIN_X | UPDATE_FRAME;
    const std::string update = Wire({bits, UPDATE_MODEL >> 8, lamp.number, 2, 3});
    // Coordinates are sent in eighths of a unit, the lower byte first: 100 * 8 = 800.
    EXPECT_THAT(ann.datagram, HasSubstr(update + Wire({800 & 255, 800 >> 8})));

    Place(lamp, {1064, 0, 0});
    Frames(2);
    EXPECT_THAT(ann.datagram, Not(HasSubstr(update)));
}

TEST_F(Level, AnOverfullDatagramIsCutAndLeadsToTheOtherProtocol)
{
    StartWith([] {
        Define("noise", [] {
            Repeat("scratch4", [] {
                StartSound(self, 0, "misc/h2ohit1.wav", 1, 1);
                ParticleEffect(self[origin], self[origin], 1, 1);
                // Destination 0 is the datagram, 2 the reliable stream to all players, and 3 the
                // sign-on data.
                for (const int destination : {0, 2, 3})
                    WriteByte(destination, svc_nop);
            });
        });
    });
    Remote& ann = Join();
    Type("scratch4 3000");
    Player()->think = Function("noise");
    // Due at once, so the noise is made within the next frame, as part of the server's own run.
    Player()->next_think = sv.time;
    Frames(8);
    // What went to the reliable stream must arrive whole and in one piece, however much of the
    // datagram was lost.
    EXPECT_THAT(ann.heard, HasSubstr(std::string(3000, svc_nop)));

    // Each of these takes the largest update there is.
    RunAs(Player(), "crowd");
    // After the crowd their numbers are past 255 and take two bytes. With each field different
    // from the empty baseline an update has 18 bytes, and 80 of them come to 1440.
    for (int i = 0; i < 80; ++i) {
        const EdictNum ent = SpawnVisible({1, 2, 3});
        ent->angles = {10, 20, 30};
        ent->frame = ent->skin = ent->colormap = ent->effects = 1;
    }
    EXPECT_THAT(Frames(3), HasSubstr("packet overflow\n"));
    EXPECT_LE(ann.datagram.size(), MAX_DATAGRAM);
    // Less than one more update would have fitted, so the datagram was filled before it was cut.
    EXPECT_GT(ann.datagram.size(), MAX_DATAGRAM - 18);
    // The bits of the client data follow its code at 5 in two bytes, so the upper half is at 7.
    EXPECT_TRUE(ann.datagram.at(7) & CLIENTDATA_OFFER_EXPANDED >> 8);

    // The server only offers the change; it takes place once the client has agreed.
    ann.outgoing.data = {clc_ackexpanded};
    Frames(3);
    EXPECT_EQ(ann.datagram.at(5), svc_expandedclientdata);
}

TEST_F(Level, BuiltinsFindFloorsTargetsAndPlayers)
{
    StartWith([] {
        Define("drop", [] { self[frags] = DropToFloor(); });
        Define("look", [] { self[enemy] = CheckClient(); });
        Define("turn", [] { ChangeYaw(); });
        Define("aim", [] {
            // Aim starts from the program's forward vector, which this call sets, so it has to
            // come first.
            AnglesToVectors(self[angles]);
            self[move_dir] = Aim(self, 0);
        });
    });
    Join();
    const EdictNum ent = Spawn(MOVETYPE_NONE, SOLID_BBOX, {200, 0, 100}, BODY_MINS, BODY_MAXS);
    RunAs(ent, "drop");
    EXPECT_THAT(ent->origin, IsAt(Vec3{200, 0, STANDING}));
    EXPECT_TRUE(ent->frags == 1 && ent->HasFlag(FLAG_ONGROUND));

    ent->ideal_yaw = 270;
    ent->yaw_speed = 45;
    RunAs(ent, "turn");
    // 270 lies 90 degrees below 0 by the shorter way; one step of 45 leads to -45, which is kept
    // as 315.
    EXPECT_EQ(ent->angles.y, 315);

    // Aim is corrected only up and down.
    Place(ent, {200, 20, STANDING + 60});
    // Only entities with this value are picked as targets.
    ent->take_damage = 2;
    RunAs(Player(), "aim");
    EXPECT_THAT(Player()->move_dir, IsAt(Vec3{200, 0, 60} * (1 / std::hypot(200.0f, 60.0f))));
    Type("teamplay 1");
    // With a teammate ahead there is nobody left to aim at, and the direction stays that of the
    // view.
    ent->team = Player()->team;
    RunAs(Player(), "aim");
    EXPECT_THAT(Player()->move_dir, IsAt(Vec3{1, 0, 0}));

    RunAs(ent, "look");
    EXPECT_EQ(NUM_FOR_EDICT(ent->enemy), Player());
    // From within the closed room the player is out of sight, so the answer changes to the world.
    Place(ent, {1064, 0, 50});
    RunAs(ent, "look");
    EXPECT_EQ(NUM_FOR_EDICT(ent->enemy), WORLD);
}

TEST_F(Level, BuiltinsSpeakToPlayers)
{
    StartWith([] {
        Define("speak", [] {
            CenterPrint(self, "one", "two");
            SendCommand(self, "bf\n");
            // Destination 1 writes to the player named here, so this must be set before the two
            // writes.
            global::msg_entity = self;
            WriteByte(1, svc_setview);
            WriteEntity(1, self);
            // Styles run from 0 to 63: this is the last there is, and the next one is refused with
            // a message.
            SetLightStyle(63, "az");
            SetLightStyle(64, "az");
            ClientPrint(world, "nobody");
        });
    });
    Remote& ann = Join();
    Remote& bob = Join("bob");
    Frames(2);
    // Drops what the sign-on left, since the comparisons below are of everything heard.
    ann.heard = bob.heard = "";
    EXPECT_EQ(OutputOf([] { RunAs(Player(1), "speak"); }),
              "PF_lightstyle: style 64 exceeds count 64\ntried to sprint to a non-client\n");
    Frames(2);
    const std::string style = Wire({svc_lightstyle, 63, 'a', 'z', 0});
    EXPECT_EQ(ann.heard, style);
    // Each zero at the start of a piece ends the string of the piece before. Bob is entity 2, sent
    // as two bytes. Only the light style reaches ann as well.
    EXPECT_EQ(bob.heard, Wire({svc_centerprint}, "onetwo") + Wire({0, svc_stufftext}, "bf\n") +
                             Wire({0, svc_setview, 2, 0}) + style);
}

TEST_F(Level, MisusedBuiltinsEndTheGame)
{
    // Each text serves twice: as the name of the function that goes wrong and as the message it
    // should lead to.
    const std::pair<std::string, Block> cases[] = {
        {"no precache: none", [] { SetModel(self, "none"); }},
        {"backwards mins/maxs", [] { SetSize(self, BODY_MAXS, BODY_MINS); }},
        {"Precache can only be done in spawn functions", [] { PrecacheSound("late"); }},
        {"Parm 0 not a client", [] { SendCommand(self, ""); }},
        {"WriteDest: not a client", [] { WriteByte(1, 0); }},
        {"WriteDest: bad destination", [] { WriteByte(4, 0); }},
        {"Entity is not a client", [] { CopySpawnParms(self); }},
    };
    StartWith([&] {
        for (const auto& [error, body] : cases)
            Define(error, body);
    });
    // Spawned after the level has started and beyond the players' places, so it is no client, and
    // it is too late to precache.
    const EdictNum ent = Spawn(MOVETYPE_NONE, SOLID_NOT, {});
    for (const auto& misuse : cases) {
        const auto run = [&] { RunAs(ent, misuse.first); };
        const std::string output = OutputOf([&] { EXPECT_EQ(HostErrorOf(run), "Program error"); });
        // Only the last line counts, so a message left earlier in the output can't make the case
        // pass.
        EXPECT_THAT(output.substr(output.rfind('\n', output.size() - 3)), HasSubstr(misuse.first));
    }
}
