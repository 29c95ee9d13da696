// The parser of a client's messages. Nothing in them is trusted.
#include "server/client_input.h"

#include "core/command.h"
#include "core/console.h"
#include "net/net.h"
#include "server/clients.h"
#include "server/flood.h"
#include "server/protocol_choice.h"
#include "server/reliable.h"
#include "server/steering.h"

#include <algorithm>

namespace {

constexpr int END_OF_COMMANDS = 255;

// More than any honest client sends. The rest wait, so that the frame ends however fast they come.
constexpr int MAX_MESSAGES_PER_FRAME = 256;

// A client's command has to begin with one of these.
constexpr std::array CLIENT_COMMANDS{"status", "god",   "notarget", "fly",   "name",
                                     "noclip", "say",   "say_team", "tell",  "color",
                                     "kill",   "pause", "spawn",    "begin", "prespawn",
                                     "kick",   "ping",  "give",     "ban"};

void SV_ReadClientMove(ClientSlot& client)
{
    const EdictNum player = client.edict;
    client.ping_times[client.num_pings++ % NUM_PING_TIMES] =
        static_cast<float>(sv.time - MSG_ReadFloat());

    for (int axis = 0; axis < 3; ++axis)
        player->view_angle[axis] = MSG_ReadAngle();
    client.cmd.forwardmove = static_cast<float>(MSG_ReadShort());
    client.cmd.sidemove = static_cast<float>(MSG_ReadShort());
    client.cmd.upmove = static_cast<float>(MSG_ReadShort());

    const int buttons = MSG_ReadByte();
    player->button0 = buttons & BUTTON_ATTACK ? 1 : 0;
    player->button2 = buttons & BUTTON_JUMP ? 1 : 0;
    if (const int impulse = MSG_ReadByte(); impulse != 0)
        player->impulse = static_cast<float>(impulse);
}

// Returns false when the client is flooding the others.
bool RunStringCommand(ClientSlot& client, const std::string& text)
{
    const auto begins_text = [&](const char* name) { return StartsWithNoCase(text, name); };
    if (std::none_of(CLIENT_COMMANDS.begin(), CLIENT_COMMANDS.end(), begins_text)) {
        Con_DPrintf("%s tried to %s\n", client.name.c_str(), text.c_str());
        return true;
    }
    if (SV_HasOverflowed(client)) // it is about to be dropped, and would only pile up more replies
        return true;

    const FloodMeter meter(client);
    Cmd_ExecuteString(text, CommandSource::Client);
    if (!meter.Charge()) {
        Con_Printf("%s is flooding the server\n", client.name.c_str());
        return false;
    }
    if (sv.reliable_datagram.Size() > MAX_DATAGRAM)
        SV_FlushReliableDatagram();
    return true;
}

// Returns false when the client must go.
bool ParseMessage(ClientSlot& client)
{
    MSG_BeginReading();
    while (msg_readcount < net_message.Size() && !msg_badread) {
        switch (MSG_ReadByte()) {
        case clc_nop: break;
        case clc_disconnect: return false;
        case clc_move: SV_ReadClientMove(client); break;
        case clc_stringcmd:
            if (!RunStringCommand(client, MSG_ReadString()) || !client.active)
                return false;
            break;
        case clc_ackexpanded:
            // Only an answer to the offer counts; anyone else's would change every player's
            // protocol.
            if (client.spawned && client.offered_expanded) {
                SV_SwitchToExpanded();
                sv_needs_expanded = false;
            }
            break;
        case END_OF_COMMANDS: return true;
        default: Sys_Printf("SV_ReadClientMessage: unknown command char\n"); return false;
        }
    }
    if (msg_badread)
        Sys_Printf("SV_ReadClientMessage: badread\n");
    return !msg_badread;
}

bool SV_ReadClientMessage(ClientSlot& client)
{
    for (int count = 0; count < MAX_MESSAGES_PER_FRAME; ++count) {
        const NetResult result = NET_GetMessage(client.netconnection);
        if (result == NetResult::Nothing)
            break;
        if (result == NetResult::Lost) {
            Sys_Printf("SV_ReadClientMessage: NET_GetMessage failed\n");
            return false;
        }
        if (!ParseMessage(client))
            return false;
    }
    return true;
}

} // namespace

void SV_RunClients(bool steer)
{
    for (ClientSlot& client : svs.Slots()) {
        if (!client.active)
            continue;
        current_client = &client;
        current_player = client.edict;
        SV_DrainFloodLevel(client);

        if (!SV_ReadClientMessage(client))
            SV_DropClient(client, false);
        else if (!client.spawned)
            client.cmd = {};
        else if (steer && !sv.paused)
            SV_ClientThink(client.edict, client.cmd);
    }
}
