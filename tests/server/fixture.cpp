// The game program of the physics and builtin tests, and their ways to set a scene.
#include "server/fixture.h"

#include "server/area.h"
#include "vm/program.h"

namespace {

// Sets the scene for the tests: a small game program compiled for the map, a player who signs on
// and lands, and entities placed without the program's help. Start joins these basic functions
// with the test's own and boots a dedicated server for four; from then on RunAs can call any of
// them by name. It leaves the program's self as it set it, so each call names its own.
void DefineBasics()
{
    using namespace formats::script;
    Define("worldspawn", [] {
        PrecacheModel("progs/player.mdl");
        PrecacheSound("demon/dland2.wav");
        PrecacheSound("misc/h2ohit1.wav");
    });
    Define("spawn_player", [] { Remove(self); });
    Define("pusher", [] {
        self[movetype] = MOVETYPE_PUSH;
        self[solid] = SOLID_BSP;
        SetModel(self, self[model]);
    });
    Define("put_client_in_server", [] {
        self[health] = 100;
        self[movetype] = MOVETYPE_WALK;
        self[solid] = SOLID_SLIDEBOX;
        self[view_offset] = Vec3{0, 0, 22};
        SetModel(self, "progs/player.mdl");
        SetSize(self, BODY_MINS, BODY_MAXS);
        // The colormap is the player's number, so the first stands at y = 0, the second at -64 and
        // so on, without overlapping. A height of 25 leaves one unit to fall.
        SetOrigin(self, MakeVector(0, (self[colormap] - 1) * -64, 25));
    });
    Define("count", [] {
        self[frags] += 1;
        self[enemy] = other;
    });
    Define("crowd", [] {
        self[touch] = no_action; // or the relinking that comes with growth would run it again
        Float left = 700;
        While(left > 0, [&] {
            Discard(formats::script::Spawn());
            left -= 1;
        });
    });
}

} // namespace

void ServerTest::Start(const formats::Map& map, const formats::script::Block& define)
{
    formats::Map unlit = map; // which builds much faster
    unlit.lights.clear();
    const auto program = [&] {
        DefineBasics();
        define();
    };
    Boot(unlit, program, "deathmatch 0", {"-dedicated", "4"});
}

std::string ServerTest::Frames(int count)
{
    Sim_Advance(FRAME_SECONDS);
    return SimulatedServer::Frames(count);
}

Bot& ServerTest::AddPlayer()
{
    Bot& bot = Join("ann");
    Frames(4);
    return bot;
}

EdictNum ServerTest::Spawn(int movetype, int solid, Vec3 origin, Vec3 mins, Vec3 maxs)
{
    const EdictNum ent = ED_Alloc();
    ent->movetype = movetype;
    ent->solid = solid;
    ent->mins = mins;
    ent->maxs = maxs;
    // The program's SetSize isn't used here, so the size is worked out by hand. The bounds must be
    // set before Place, because linking derives the entity's area from them.
    ent->size = maxs - mins;
    Place(ent, origin);
    return ent;
}

void ServerTest::Place(EdictNum ent, Vec3 origin)
{
    ent->origin = origin;
    // Without linking, traces and visibility would still go by the old place. Nothing is touched,
    // so no function of the program runs.
    SV_LinkEdict(ent, Touch::Nothing);
}

FunctionRef ServerTest::Function(std::string_view name)
{
    // The name has to be one that the program defines.
    return PR_FunctionRef(*progs.functions.Find(name));
}

void ServerTest::RunAs(EdictNum self, std::string_view function)
{
    progs_globals->self = self;
    PR_ExecuteProgram(Function(function));
}
