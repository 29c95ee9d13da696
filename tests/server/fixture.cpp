#include "server/fixture.h"

#include "core/arguments.h"
#include "core/command.h"
#include "formats/archive.h"
#include "formats/model.h"
#include "host/host.h"
#include "net/datagram.h"
#include "net/driver.h"
#include "server/area.h"
#include "simulation/clock.h"
#include "vm/program.h"

#include <utility>

namespace {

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

void Remote::Say(const std::string& line)
{
    MSG_WriteByte(outgoing, clc_stringcmd);
    MSG_WriteString(outgoing, line);
}

void Remote::Step()
{
    if (!client.Connect())
        return;
    VSocket& connection = client.connection;
    for (NetResult result; (result = Datagram_GetMessage(connection)) > NetResult::Nothing;) {
        if (result == NetResult::Unreliable)
            datagram = AsText(net_message.data);
    }
    if (!outgoing.Empty() && Datagram_CanSendMessage(connection))
        Datagram_SendMessage(connection, std::exchange(outgoing, {}).data);

    MessageBuffer message;
    MSG_WriteByte(message, clc_move);
    MSG_WriteFloat(message, 0);
    for (int axis = 0; axis < 3; ++axis)
        MSG_WriteAngle(message, move.viewangles[axis]);
    for (const float speed : {move.forwardmove, move.sidemove, move.upmove})
        MSG_WriteShort(message, ToInt(speed));
    MSG_WriteShort(message, 0); // no buttons and no impulse
    Datagram_SendUnreliableMessage(connection, message.data);
}

void ServerTest::Start(const formats::Map& map, const formats::script::Block& define)
{
    dir.Write("kx1/progs.dat", WriteProgram(formats::script::Compile([&] {
                  DefineBasics();
                  define();
              })));
    dir.Write("kx1/progs/player.mdl", WriteAliasModel(formats::CubeModel()));
    formats::Map unlit = map; // which builds much faster
    unlit.lights.clear();
    dir.Write("kx1/maps/test.bsp", BuildMap(unlit).bsp);
    dir.Write("kx1/gfx.wad", formats::WriteWad({}));
    dir.Write("kx1/vorak.rc", "hostname Harbour\ndeathmatch 0\nmap test\n");

    COM_InitArgv({"vantorel", "-basedir", dir.Path(), "-dedicated", "4"});
    Sim_InstallLan(1);
    Host_Init();
    sim_clock.tick_interval = FRAME / 2;
    sim_clock.tick = [this] {
        NET_UpdateTime();
        for (Remote& remote : remotes)
            remote.Step();
    };
    const std::string output = Frames();
    ASSERT_TRUE(sv.active) << output;
}

std::string ServerTest::Frames(int count)
{
    return OutputOf([count] {
        for (int frame = 0; frame < count; ++frame) {
            Sim_Advance(FRAME);
            Host_Frame(FRAME);
        }
    });
}

std::string ServerTest::Type(const std::string& lines)
{
    Cbuf_AddText(lines + '\n');
    return Frames(3);
}

Remote& ServerTest::Join(const std::string& name)
{
    Remote& remote = remotes.emplace_back(Remote{SimulatedClient(10 + remotes.size())});
    Frames(4);
    remote.Say("name " + name);
    for (const char* step : {"prespawn", "spawn", "begin"}) {
        remote.Say(step);
        Frames(3);
    }
    return remote;
}

EdictNum ServerTest::Spawn(int movetype, int solid, Vec3 origin, Vec3 mins, Vec3 maxs)
{
    const EdictNum ent = ED_Alloc();
    ent->movetype = movetype;
    ent->solid = solid;
    ent->mins = mins;
    ent->maxs = maxs;
    ent->size = maxs - mins;
    Place(ent, origin);
    return ent;
}

void ServerTest::Place(EdictNum ent, Vec3 origin)
{
    ent->origin = origin;
    SV_LinkEdict(ent, Touch::Nothing);
}

FunctionRef ServerTest::Function(std::string_view name)
{
    return PR_FunctionRef(*progs.functions.Find(name));
}

void ServerTest::RunAs(EdictNum self, std::string_view function)
{
    progs_globals->self = self;
    PR_ExecuteProgram(Function(function));
}

void ServerTest::TearDown()
{
    EXPECT_EQ(sys_error_text, "");
}
