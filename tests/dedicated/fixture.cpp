#include "dedicated/fixture.h"

#include "core/arguments.h"
#include "core/command.h"
#include "formats/archive.h"
#include "formats/model.h"
#include "formats/script_engine.h"
#include "host/host.h"
#include "net/driver.h"
#include "server/area.h"
#include "server/level.h"
#include "simulation/clock.h"
#include "vm/program.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace {

void DefinePlayer(const char* player_model)
{
    using namespace formats::script;
    Define("spawn_player", [] {});
    Define("set_new_parms", [] { global::Parm(1) = 100; });
    Define("set_change_parms", [] { global::Parm(1) = self[health]; });
    Define("client_kill", [] {
        self[frags] -= 1;
        CenterPrint(NextEntity(world), self[net_name], " has given up");
    });
    Define("client_disconnect", [] { BroadcastPrint(self[net_name], " left\n"); });
    Define("put_client_in_server", [&] {
        self[health] = global::Parm(1);
        self[movetype] = MOVETYPE_WALK;
        self[view_offset] = Vec3{0, 0, 22};
        SetModel(self, player_model);
        SetSize(self, Vec3{-16, -16, -24}, Vec3{16, 16, 32});
        SetOrigin(self, Vec3{-200, 0, 25});
    });
}

SimulatedClient LinkOverUdp(uint8_t host)
{
    const Socket socket = Sys_OpenSocket(AddressFamily::IPv6);
    EXPECT_TRUE(Sys_BindSocket(socket, {.host = MappedHost({127, 0, 0, host})}));
    return {socket, {.host = MappedHost({127, 0, 0, 1}), .port = 26000}};
}

} // namespace

void DedicatedServer::Start(int players, std::vector<std::string> options)
{
    using namespace formats::script;
    dir.Write("kx1/progs.dat", WriteProgram(Compile([this] {
                  Define("worldspawn", [this] {
                      PrecacheModel(CUBE);
                      worldspawn();
                  });
                  DefinePlayer(CUBE);
                  more_functions();
              })));
    dir.Write("kx1/progs/player.mdl", WriteAliasModel(formats::CubeModel()));
    dir.Write("kx1/maps/box.bsp", BuildMap(map).bsp);
    dir.Write("kx1/gfx.wad", formats::WriteWad({}));
    dir.Write("kx1/vorak.rc", "host_framerate 0.05\nhostname Harbour\n" + settings + "\nmap box\n");
    std::filesystem::current_path(dir.Path());

    options.insert(options.begin(), {"vantorel", "-dedicated", "16"});
    COM_InitArgv(std::move(options));
    if (!real_sockets)
        Sim_InstallLan(1);
    OutputOf(Host_Init);
    sim_clock.tick_interval = FRAME_SECONDS;
    sim_clock.tick = [this] {
        NET_UpdateTime();
        for (Bot& bot : bots)
            bot.Step();
    };

    const std::string output = Play(FRAME_SECONDS);
    ASSERT_TRUE(sv.active) << output;
    for (int i = 0; i < players; ++i)
        Join("bot" + std::to_string(i));
    Play(0.5f);
}

Bot& DedicatedServer::Connect(const std::string& name)
{
    const auto host = static_cast<uint8_t>(10 + bots.size());
    return bots.emplace_back(name, real_sockets ? LinkOverUdp(host) : SimulatedClient(host));
}

Bot& DedicatedServer::Join(const std::string& name)
{
    Bot& bot = Connect(name);
    for (int frame = 0; frame < 1000 && !bot.InGame(); ++frame)
        Play(FRAME_SECONDS);
    EXPECT_TRUE(bot.InGame()) << name;
    return bot;
}

std::string DedicatedServer::Play(float seconds, const std::string& line)
{
    Cbuf_AddText(line + '\n');
    return OutputOf([&] {
        for (long frames = std::lround(seconds / FRAME_SECONDS); frames > 0; --frames) {
            Host_Frame(FRAME_SECONDS);
            Sim_Advance(FRAME_SECONDS);
        }
    });
}

std::string DedicatedServer::Ask(Bot& bot, const std::string& line)
{
    bot.printed.clear();
    bot.Say(line);
    Play(0.3f);
    return bot.printed;
}

EdictNum DedicatedServer::AddCube(Vec3 origin)
{
    const EdictNum ent = ED_Alloc();
    ent->model = PR_AllocString(CUBE);
    ent->modelindex = static_cast<float>(SV_ModelIndex(CUBE));
    ent->origin = origin;
    SV_LinkEdict(ent, Touch::Nothing);
    return ent;
}

void DedicatedServer::Schedule(const char* function)
{
    const EdictNum ent = ED_Alloc();
    ent->think = {static_cast<uint32_t>(progs.functions.by_name.at(function))};
    ent->next_think = static_cast<float>(sv.time);
}

int DedicatedServer::SpawnedPlayers()
{
    return static_cast<int>(std::ranges::count(svs.clients, true, &ClientSlot::spawned));
}

void DedicatedServer::TearDown()
{
    EXPECT_EQ(sys_error_text, "");
}
