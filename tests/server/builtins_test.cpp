// The builtins that act on the world.
#include "server/fixture.h"

using namespace formats::script;
using testing::HasSubstr;

namespace {

// Compiles small script functions into the game program, runs them on entities placed by hand, and
// looks at what the builtins they call did. StartWith joins a test's functions with a map of two
// separate rooms; RunAs then calls one of them by name with a chosen self. Misuse is tested the
// same way, with the expected error text as the function's name.
class Level : public ServerTest {
protected:
    // Beside the hall there is a closed room, at x = 1064.
    void StartWith(const Block& define)
    {
        formats::Map map = Hall();
        map.brushes.push_back(
            formats::Box({1000, -64, 0}, {1128, 64, 128}, {}, formats::Fill::Air));
        Start(map, define);
    }
};

} // namespace

TEST_F(Level, BuiltinsFindFloorsTargetsAndPlayers)
{
    StartWith([] {
        Define("drop", [] { self[frags] = DropToFloor(); });
        Define("look", [] { self[enemy] = CheckClient(); });
        Define("turn", [] { ChangeYaw(); });
        Define("aim", [] {
            AnglesToVectors(self[angles]);
            self[move_dir] = Aim(self, 0);
        });
    });
    AddPlayer();
    const EdictNum ent = Spawn(MOVETYPE_NONE, SOLID_BBOX, {200, 0, 100}, BODY_MINS, BODY_MAXS);
    RunAs(ent, "drop");
    EXPECT_THAT(ent->origin, IsAt(Vec3{200, 0, STANDING}));
    EXPECT_TRUE(ent->frags == 1 && ent->HasFlag(FLAG_ONGROUND));

    ent->ideal_yaw = 270;
    ent->yaw_speed = 45;
    RunAs(ent, "turn");
    // The turn takes the shorter way, from 0 down towards 270, by one step of 45 degrees.
    EXPECT_EQ(ent->angles.y, 315);

    // Aim is corrected only up and down.
    Place(ent, {200, 20, STANDING + 60});
    ent->take_damage = 2;
    RunAs(Player(), "aim");
    // The target is at (200, 20, 60) from the player. The 20 to the side is dropped and the rest
    // brought to length 1.
    EXPECT_THAT(Player()->move_dir, IsAt(Vec3{200, 0, 60} * (1 / std::hypot(200.0f, 60.0f))));
    Play(FRAME_SECONDS, "teamplay 1");
    // A teammate is no target under teamplay, so the aim stays straight ahead.
    ent->team = Player()->team;
    RunAs(Player(), "aim");
    EXPECT_THAT(Player()->move_dir, IsAt(Vec3{1, 0, 0}));

    RunAs(ent, "look");
    EXPECT_EQ(NUM_FOR_EDICT(ent->enemy), Player());
    // In the closed room no player can be seen, and the builtin gives the world.
    Place(ent, {1064, 0, 50});
    RunAs(ent, "look");
    EXPECT_EQ(NUM_FOR_EDICT(ent->enemy), WORLD);
}

TEST_F(Level, MisusedBuiltinsEndTheGame)
{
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
    const EdictNum ent = Spawn(MOVETYPE_NONE, SOLID_NOT, {});
    for (const auto& misuse : cases) {
        const auto run = [&] { RunAs(ent, misuse.first); };
        const std::string output = OutputOf([&] { EXPECT_EQ(HostErrorOf(run), "Program error"); });
        // Looks only at the last line: the search for its start passes over line breaks in the
        // last two places.
        EXPECT_THAT(output.substr(output.rfind('\n', output.size() - 3)), HasSubstr(misuse.first));
    }
}
