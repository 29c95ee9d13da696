// The game program of the dedicated server's tests, and their ways to steer it.
#include "dedicated/fixture.h"

#include "formats/script_engine.h"
#include "net/control.h"
#include "server/area.h"
#include "server/precache.h"
#include "vm/program.h"

#include <algorithm>

namespace {

// Health travels in spawn parameter 1: set_new_parms gives a newcomer 100, set_change_parms saves
// what he has when the level ends, and put_client_in_server reads it back. One who leaves with 42
// starts the next level with 42.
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
        SetSize(self, BODY_MINS, BODY_MAXS);
        SetOrigin(self, Vec3{-200, 0, 25});
    });
}

} // namespace

void DedicatedServer::Start(int players, std::vector<std::string> options)
{
    using namespace formats::script;
    const auto program = [this] {
        // The cube is precached before the test's own worldspawn runs, as players wear it and
        // AddCube looks up its index.
        Define("worldspawn", [this] {
            PrecacheModel(CUBE);
            worldspawn();
        });
        DefinePlayer(CUBE);
        more_functions();
    };
    options.insert(options.begin(), {"-dedicated", "16"});
    // A fatal failure in Boot returns from here, so no bot tries to join a server that never came
    // up.
    ASSERT_NO_FATAL_FAILURE(Boot(map, program, "host_framerate 0.05\nhostname Harbour\n" + settings,
                                 std::move(options)));
    for (int i = 0; i < players; ++i)
        Join("bot" + std::to_string(i));
    Play(0.5f);
}

std::string DedicatedServer::Ask(Bot& bot, const std::string& line)
{
    // Cleared first, so the result holds only what arrives in the next 0.3 seconds, six frames at
    // 0.05, broadcasts included.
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
    // Linked last, since linking files the entity under the origin it has by then.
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

double DedicatedServer::SecondsUntil(const std::function<bool()>& condition, double limit)
{
    const double start = sim_clock.now;
    // The condition is tested before each step: one that already holds gives 0, and one that never
    // does gives the limit or slightly more.
    while (!condition() && sim_clock.now - start < limit)
        Frames();
    return sim_clock.now - start;
}

void DedicatedServer::RequestConnection(uint8_t host, int port)
{
    const Socket sender = Sim_OpenSocket(host, port);
    ControlPacket(CTRL_REQ_CONNECT)
        .String(CTRL_GAME_NAME)
        .Byte(CTRL_PROTOCOL_VERSION)
        .SendTo(sender, Sim_Address(SIM_ENGINE_HOST, net_hostport));
    // Closed at once, so the server's offer finds nobody to answer it.
    net_landriver->CloseSocket(sender);
}
