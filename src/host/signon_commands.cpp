// The server's side of the signon: the level's fixed data, then the game's state, then play.
#include "host/signon_commands.h"

#include "core/command.h"
#include "core/console.h"
#include "net/net.h"
#include "server/calls.h"
#include "server/client_data.h"
#include "server/clients.h"
#include "server/reliable.h"

namespace {

// Moves the client on to the next step if this one is its turn. A client that has not heard of a
// level change yet may still be sending the last level's.
bool TakeStep(SignonStep step, const char* name, const char* when_spawned)
{
    // The client sends these commands by itself in the course of the signon, so a typed one is
    // turned away.
    if (cmd_source == CommandSource::Console) {
        Con_Printf("%s is not valid from the console\n", name);
        return false;
    }
    // This only explains; the refusal is left to the comparison that follows. Begin passes null
    // and is refused in silence.
    if (current_client->spawned && when_spawned)
        Con_Printf("%s", when_spawned);
    if (current_client->signon_step != step)
        return false;
    // Relies on the enumerators standing in signon order without gaps. Since the step moves on at
    // once, a repeated command no longer matches.
    current_client->signon_step = static_cast<SignonStep>(static_cast<int>(step) + 1);
    return true;
}

// The message is taken by value on purpose: Host_PreSpawn_f passes sv.signon, and the number
// appended here must not remain in the buffer that the next client gets.
void SendWithSignonNumber(ClientSlot& client, MessageBuffer message, int number)
{
    MSG_WriteByte(message, svc_signonnum);
    MSG_WriteByte(message, number);
    SV_Relay(client, message.data);
    client.send_signon = true;
}

void PutPlayerInGame(ClientSlot& client)
{
    const EdictNum player = client.edict;
    // Wipes the entity, so every field set below has to come after it.
    ED_Clear(player);
    player->colormap = static_cast<float>(player.number);
    // The low four bits are the bottom colour: colors 68 gives 4 + 1 = team 5.
    player->team = static_cast<float>((client.colors & 15) + 1);
    player->net_name = PR_SetSlotString(client.Number(), client.name);
    // Set before the two calls into the program, which finds the player's parameters in its
    // globals.
    progs_globals->parms = client.spawn_parms;

    SV_CallFor(player, progs_globals->client_connect);
    // A connection older than the level was carried over from the last one. At 30 seconds into a
    // level, a client connected for 400 is not announced again.
    const bool joined_this_level = net_time - client.netconnection->connectTime <= sv.time;
    if (joined_this_level)
        Sys_Printf("%s entered the game\n", client.name.c_str());
    SV_CallFor(player, progs_globals->put_client_in_server);
}

void WriteStat(MessageBuffer& message, int stat, float value)
{
    MSG_WriteByte(message, svc_updatestat);
    MSG_WriteByte(message, stat);
    MSG_WriteLong(message, ToInt(value));
}

MessageBuffer GameStateFor(ClientSlot& client)
{
    const EdictNum player = client.edict;
    MessageBuffer message;
    MSG_WriteByte(message, svc_time);
    MSG_WriteFloat(message, static_cast<float>(sv.time));

    // Empty slots are written too, so that no name or score from earlier stays on the client's
    // board.
    for (const ClientSlot& slot : svs.Slots()) {
        if (slot.active)
            SV_WriteScore(message, slot.Number(), slot.name, slot.old_frags, slot.colors);
        else
            SV_WriteScore(message, slot.Number(), "", 0, 0);
    }
    for (int style = 0; style < MAX_LIGHTSTYLES; ++style) {
        MSG_WriteByte(message, svc_lightstyle);
        MSG_WriteByte(message, style);
        MSG_WriteString(message, sv.light_styles[style]);
    }
    WriteStat(message, STAT_TOTALSECRETS, progs_globals->total_secrets);
    WriteStat(message, STAT_TOTALMONSTERS, progs_globals->total_monsters);
    WriteStat(message, STAT_SECRETS, progs_globals->found_secrets);
    WriteStat(message, STAT_MONSTERS, progs_globals->killed_monsters);

    MSG_WriteByte(message, svc_setangle);
    // Roll is sent as 0, whatever the entity has, so the view starts upright.
    for (const float angle : {player->angles[PITCH], player->angles[YAW], 0.0f})
        MSG_WriteAngle(message, angle);
    SV_WriteClientData(client, message);
    return message;
}

} // namespace

void Host_PreSpawn_f()
{
    if (TakeStep(SignonStep::PreSpawn, "prespawn", "prespawn not valid -- allready spawned\n"))
        SendWithSignonNumber(*current_client, sv.signon, 2);
}

void Host_Spawn_f()
{
    if (!TakeStep(SignonStep::Spawn, "spawn", "Spawn not valid -- allready spawned\n"))
        return;

    ClientSlot& client = *current_client;
    // In a restored game the entity already holds the saved player, and PutPlayerInGame would
    // clear it. RestoreGame paused the server to wait for this moment.
    if (sv.load_game)
        sv.paused = false;
    else
        PutPlayerInGame(client);
    SV_DiscardReliable(client); // the state that follows makes it all stale
    // GameStateFor reads the entity's angles and the program's counts, so it must follow
    // PutPlayerInGame.
    SendWithSignonNumber(client, GameStateFor(client), 3);
}

void Host_Begin_f()
{
    if (TakeStep(SignonStep::Begin, "begin", nullptr)) {
        // From here on chat reaches the client and its kill command is accepted.
        current_client->spawned = true;
        current_client->netconnection->patience = 0; // net_messagetimeout's, from now on
    }
}
