// Accepting a connection into a slot, the server information, printing to clients, dropping them.
#include "server/clients.h"

#include "core/console.h"
#include "core/error.h"
#include "core/version.h"
#include "net/net.h"
#include "server/calls.h"
#include "server/protocol_choice.h"
#include "server/reliable.h"
#include "server/rules.h"

#include <algorithm>

namespace {

// Server information of this size leaves a bounded message too little room for anything else.
constexpr int SERVERINFO_LIMIT = MAX_RELIABLE_MESSAGE - 64;

// A client that has not entered the game is let go once it has been silent this long. Even while
// it loads a level, it sends a keepalive every five seconds.
constexpr double SIGNON_PATIENCE = 20;

// No player has this many, so the slot's frags are sent again.
constexpr int UNKNOWN_FRAGS = -999999;

constexpr char COLORED_TEXT = 2;

void SV_ConnectClient(ClientSlot& client, VSocket* connection)
{
    Con_DPrintf("Client %s connected\n", connection->address.c_str());
    client = {.active = true,
              .netconnection = connection,
              .edict = client.edict,
              .message = {.allowoverflow = true},
              .name = std::string(UNNAMED_CLIENT),
              .spawn_parms = client.spawn_parms};
    ++net_activeconnections;

    if (!sv.load_game) {
        PR_ExecuteProgram(progs_globals->set_new_parms);
        client.spawn_parms = progs_globals->parms;
    }
    SV_SendServerInfo(client);
}

// The network layer may close a connection and hand its record out again before the old holder
// has noticed the loss.
void DropFormerHolder(const VSocket* connection)
{
    for (ClientSlot& client : svs.Slots()) {
        if (client.netconnection == connection) {
            client.netconnection = nullptr;
            SV_DropClient(client, false);
        }
    }
}

void WriteNames(MessageBuffer& message, const PrecacheList& list)
{
    for (const std::string& name : list.Names())
        MSG_WriteString(message, name);
    MSG_WriteString(message, "");
}

void WriteServerInfo(MessageBuffer& message, EdictNum player)
{
    MSG_WriteByte(message, svc_print);
    MSG_WriteString(message, COM_FormatTemp("%c\nVERSION %4.2f SERVER (%i CRC)", COLORED_TEXT,
                                            ENGINE_VERSION, progs_crc));

    MSG_WriteByte(message, svc_serverinfo);
    MSG_WriteLong(message, static_cast<int>(sv_protocol));
    MSG_WriteByte(message, svs.maxclients);
    MSG_WriteByte(message, coop.value == 0 && deathmatch.value != 0 ? GAME_DEATHMATCH : GAME_COOP);
    MSG_WriteString(message, PR_GetString(WORLD->message));
    WriteNames(message, sv.model_precache);
    WriteNames(message, sv.sound_precache);

    MSG_WriteByte(message, svc_cdtrack);
    MSG_WriteByte(message, ToInt(WORLD->sounds));
    MSG_WriteByte(message, ToInt(WORLD->sounds));

    MSG_WriteByte(message, svc_setview);
    MSG_WriteShort(message, player.number);

    MSG_WriteByte(message, svc_signonnum);
    MSG_WriteByte(message, 1);
}

void SayGoodbye(ClientSlot& client)
{
    if (NET_CanSendMessage(client.netconnection)) {
        client.message.maxsize = 0;
        if (client.message.overflowed)
            SZ_Clear(client.message);
        MSG_WriteByte(client.message, svc_disconnect);
        NET_SendMessage(client.netconnection, client.message);
    }
    // Cleared first, so that an error in the function does not have the shutdown run it again.
    if (std::exchange(client.spawned, false)) {
        const KeepSelfAndOther keep;
        progs_globals->self = client.edict;
        PR_ExecuteProgram(progs_globals->client_disconnect);
    }
    Sys_Printf("Client %s removed\n", client.name.c_str());
}

} // namespace

void Host_CheckForNewClients()
{
    while (VSocket* connection = NET_CheckNewConnections()) {
        DropFormerHolder(connection);
        const std::span slots = svs.Slots();
        const auto vacant = std::find_if(slots.begin(), slots.end(),
                                         [](const ClientSlot& slot) { return !slot.active; });
        if (vacant == slots.end())
            Sys_Error("Host_CheckForNewClients: no free clients");
        SV_ConnectClient(*vacant, connection);
    }
}

void SV_SendServerInfo(ClientSlot& client)
{
    MessageBuffer& message = client.message;
    const int start = message.Size();
    message.maxsize = 0;
    WriteServerInfo(message, client.edict);

    if (sv_protocol == Protocol::Normal) {
        if (message.Size() < SERVERINFO_LIMIT) {
            message.maxsize = MAX_RELIABLE_MESSAGE;
        } else {
            SV_SwitchToExpanded();
            message.data.resize(start);
            WriteServerInfo(message, client.edict);
        }
    }
    client.send_signon = true;
    client.spawned = false;
    client.netconnection->patience = SIGNON_PATIENCE;
    client.offered_expanded = false; // the offer was the last level's
    client.signon_step = SignonStep::PreSpawn;
}

ClientSlot* SV_ClientOf(EdictNum ent)
{
    return ent != WORLD && ent.number <= svs.maxclients ? &svs.clients[ent.number - 1] : nullptr;
}

void SV_ClientPrintf(const char* format, ...)
{
    FORMAT_ARGUMENTS(text, format);
    SV_WriteTextCommand(current_client->message, svc_print, text);
}

void SV_ClientStufftext(const char* format, ...)
{
    FORMAT_ARGUMENTS(text, format);
    SV_WriteTextCommand(current_client->message, svc_stufftext, text);
}

void SV_BroadcastPrintf(const char* format, ...)
{
    FORMAT_ARGUMENTS(text, format);
    for (ClientSlot& client : svs.Slots()) {
        if (client.active && client.spawned)
            SV_RelayPrint(client, text);
    }
}

void SV_WriteScore(MessageBuffer& message, int slot, std::string_view name, int frags, int colors)
{
    MSG_WriteByte(message, svc_updatename);
    MSG_WriteByte(message, slot);
    MSG_WriteString(message, name);
    MSG_WriteByte(message, svc_updatefrags);
    MSG_WriteByte(message, slot);
    MSG_WriteShort(message, frags);
    MSG_WriteByte(message, svc_updatecolors);
    MSG_WriteByte(message, slot);
    MSG_WriteByte(message, colors);
}

void SV_DropClient(ClientSlot& client, bool crash)
{
    if (!client.active)
        return;
    if (!crash)
        SayGoodbye(client);

    NET_Close(client.netconnection);
    --net_activeconnections;
    client.netconnection = nullptr;
    client.active = client.spawned = false;
    client.old_frags = UNKNOWN_FRAGS;
    SV_DiscardReliable(client);

    // A change of its name or colours that is still waiting must not arrive after the blanking.
    SV_FlushReliableDatagram();
    MessageBuffer blank;
    SV_WriteScore(blank, client.Number(), "", 0, 0);
    SV_RelayToAll(blank.data);
}

int SV_SendToAllClients(const MessageBuffer& message)
{
    std::vector<VSocket*> connections;
    for (const ClientSlot& client : svs.Slots()) {
        if (client.active)
            connections.push_back(client.netconnection);
    }
    return NET_SendToAll(message, connections);
}

void SV_SaveSpawnParms()
{
    svs.server_flags = ToInt(progs_globals->server_flags);
    for (ClientSlot& client : svs.Slots()) {
        if (!client.active)
            continue;
        progs_globals->self = client.edict;
        PR_ExecuteProgram(progs_globals->set_change_parms);
        client.spawn_parms = progs_globals->parms;
    }
}
