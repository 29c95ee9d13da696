// The server's start-up, the order of its frame, and its shutdown.
#include "server/server.h"

#include "core/clock.h"
#include "core/console.h"
#include "core/hooks.h"
#include "net/hooks.h"
#include "net/net.h"
#include "server/area.h"
#include "server/builtins.h"
#include "server/client_input.h"
#include "server/client_output.h"
#include "server/clients.h"
#include "server/physics.h"
#include "server/reliable.h"
#include "server/rules.h"
#include "system/system.h"
#include "vm/hooks.h"

#include <utility>

namespace {

// Ties the server to the layers below through hooks, then drives each frame over the shared `sv`
// and `svs`: input first, then physics, then output. Shutdown runs in a fixed order: pending
// reliable data goes out for a limited time, the goodbye follows, and only after the clients are
// dropped are the level, its entities and the slots wiped.
constexpr double FLUSH_SECONDS = 3;

void AnnounceChange(const Cvar& variable)
{
    if (sv.active)
        SV_BroadcastPrintf("\"%s\" changed to \"%s\"\n", variable.name, variable.string.c_str());
}

std::vector<PlayerSummary> ListPlayers()
{
    std::vector<PlayerSummary> players;
    for (const ClientSlot& client : svs.Slots()) {
        if (client.active)
            players.push_back(
                {client.name, client.colors, ToInt(client.edict->frags), client.netconnection});
    }
    return players;
}

// Returns whether any client is still waiting for data.
bool FlushOnce()
{
    bool waiting = false;
    for (ClientSlot& client : svs.Slots()) {
        if (!client.active || SV_PendingReliable(client) == 0)
            continue;
        if (SV_HasOverflowed(client)) { // what is left begins in the middle of a command
            SV_DiscardReliable(client);
            continue;
        }
        // Until it can send, a read lets the acknowledgements in, or tells that nothing will
        // reach the client any more.
        if (NET_CanSendMessage(client.netconnection))
            SV_SendReliable(client);
        else if (NET_GetMessage(client.netconnection) == NetResult::Lost)
            SV_DiscardReliable(client);
        // Measured after the attempt, so a client whose last message has just gone out no longer
        // prolongs the wait.
        waiting |= SV_PendingReliable(client) > 0;
    }
    return waiting;
}

void FlushReliableData()
{
    const double deadline = Sys_Seconds() + FLUSH_SECONDS;
    // FlushOnce is tested first, so at least one pass is made; the deadline keeps a silent client
    // from holding up shutdown.
    while (FlushOnce() && Sys_Seconds() <= deadline) {
    }
}

} // namespace

void SV_Init()
{
    SV_RegisterPhysicsRules();
    SV_AddWorldBuiltins();
    SV_AddMessageBuiltins();

    core_hooks.server_variable_changed = AnnounceChange;
    // These lambdas read the globals when called, so they stay right after `sv` is replaced.
    net_hooks.describe_server = [] { return ServerSummary{sv.active, svs.maxclients, sv.name}; };
    net_hooks.list_players = ListPlayers;
    net_hooks.set_maxclients = [](int count) { svs.maxclients = count; };
    vm_hooks.level_time = [] { return sv.time; };
    vm_hooks.unlink = SV_UnlinkFromArea;
    vm_hooks.link_and_touch = [](EdictNum ent) { SV_LinkEdict(ent, Touch::Triggers); };
}

void SV_ResetClientSlots(size_t count)
{
    // It points into the vector, whose elements are about to be replaced.
    current_client = nullptr;
    svs.clients.assign(count, {});
    int number = 0;
    // Slot 0 gets entity 1, which ClientSlot::Number() turns back into 0.
    for (ClientSlot& client : svs.clients)
        client.edict = {++number};
}

void SV_Frame(bool keys_in_game)
{
    const bool running = svs.maxclients > 1 || keys_in_game;
    progs_globals->frame_time = static_cast<float>(host_frametime);
    // Must come before input and physics, whose sounds and effects belong to this frame's
    // datagram.
    SZ_Clear(sv.datagram);

    Host_CheckForNewClients();
    SV_RunClients(running);
    // A pause stops only the physics; clients are still served and sent messages.
    if (running && !sv.paused)
        SV_Physics();
    SV_SendClientMessages();
}

void Host_ShutdownServer()
{
    // Clearing the flag before any work makes a repeated or nested call return at once.
    if (!std::exchange(sv.active, false))
        return;
    FlushReliableData();

    MessageBuffer goodbye;
    MSG_WriteByte(goodbye, svc_disconnect);
    if (const int unreached = SV_SendToAllClients(goodbye); unreached != 0)
        Con_Printf("Host_ShutdownServer: NET_SendToAll failed for %u clients\n", unreached);

    for (ClientSlot& client : svs.Slots())
        SV_DropClient(client, false);
    SV_ClearServerState();
    // Keeps the full slot count rather than maxclients, so a later game may still raise
    // maxclients.
    SV_ResetClientSlots(svs.clients.size());
}

void SV_ClearServerState()
{
    // `svs` is untouched, so client slots and server_flags outlive the level.
    sv = {};
    ED_ClearStore();
}
