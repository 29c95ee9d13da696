// The commands that report on the players of the local server, drop one, or pause them all.
#include "host/server_commands.h"

#include "client/client.h"
#include "core/command.h"
#include "core/console.h"
#include "core/version.h"
#include "host/commands.h"
#include "net/address.h"
#include "net/net.h"
#include "server/clients.h"
#include "server/rules.h"

#include <algorithm>
#include <numeric>

namespace {

// Reports on the players, drops one of them, or toggles the pause. Each command begins by offering
// its line to Host_ForwardToServer and stops if it was sent on, so the rest runs where the server
// is. Replies go through SV_ClientPrintf to the current client, except that status typed at the
// console prints there. For a kick, FindVictim and KickReason read the same arguments, and
// KicksByNumber decides for both whether the victim takes up one word or two.
std::string StatusOf(const ClientSlot& client)
{
    // The age of the connection, not of the level: 3725 seconds print as 1:02:05.
    const int seconds = ToInt(net_time - client.netconnection->connectTime);
    return COM_FormatTemp("#%-2u %-16.16s  %3i  %2i:%02i:%02i\n   %s\n", client.Number() + 1,
                          client.name.c_str(), ToInt(client.edict->frags), seconds / 3600,
                          seconds / 60 % 60, seconds % 60, client.netconnection->address.c_str());
}

bool KicksByNumber()
{
    // The sign must be a word of its own with a number after it. "kick #" alone looks for a player
    // of that name.
    return Cmd_Argc() > 2 && Cmd_Argv(1) == "#";
}

ClientSlot* FindVictim()
{
    const int number = KicksByNumber() ? ToInt(COM_ParseFloat(Cmd_Argv(2))) : 0;
    for (ClientSlot& client : svs.Slots()) {
        // Numbers count from 1, as status prints them, so "kick # 1" means slot 0 and 0 matches
        // nobody.
        const bool meant = KicksByNumber() ? client.Number() + 1 == number
                                           : EqualsNoCase(client.name, Cmd_Argv(1));
        if (client.active && meant)
            return &client;
    }
    return nullptr;
}

// What follows the victim on the line.
std::string KickReason()
{
    // With "# 2 stop that", the two calls of COM_Parse remove "#" and "2", and the trimming leaves
    // "stop that".
    std::string_view rest = Cmd_Args();
    COM_Parse(rest);
    if (KicksByNumber())
        COM_Parse(rest);
    // If nothing but spaces remains, the search returns npos, and the min turns that into the
    // whole length.
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    return std::string(rest);
}

} // namespace

void Host_Status_f()
{
    if (Host_ForwardToServer(Forward::TypedWithoutServer))
        return;

    std::string text = COM_FormatTemp("host:    %s\nversion: %4.2f\n",
                                      Cvar_VariableString("hostname").c_str(), ENGINE_VERSION);
    if (net_tcpipavailable)
        text += COM_FormatTemp("tcp/ip:  %s\n", NET_LocalAddressText().c_str());
    text += COM_FormatTemp("map:     %s\nplayers: %i active (%i max)\n\n", sv.name.c_str(),
                           net_activeconnections, svs.maxclients);
    for (const ClientSlot& client : svs.Slots()) {
        if (client.active)
            text += StatusOf(client);
    }
    (cmd_source == CommandSource::Console ? Con_Printf : SV_ClientPrintf)("%s", text.c_str());
}

void Host_Kick_f()
{
    const bool from_client = cmd_source == CommandSource::Client;
    // Players cannot kick in deathmatch, but the console can.
    if (Host_ForwardToServer(Forward::TypedWithoutServer) ||
        (from_client && progs_globals->deathmatch != 0))
        return;
    ClientSlot* victim = FindVictim();
    if (!victim || (from_client && victim == current_client))
        return;

    // Copied before the current client is switched to the victim below, or the victim would be
    // named as the kicker.
    const std::string kicker = from_client     ? current_client->name
                               : IsDedicated() ? "Console"
                                               : cl_name.string;
    const ScopedClient addressed(*victim);
    if (Cmd_Argc() > 2)
        SV_ClientPrintf("Kicked by %s: %s\n", kicker.c_str(), KickReason().c_str());
    else
        SV_ClientPrintf("Kicked by %s\n", kicker.c_str());
    // Comes last, because the message has to be written while the victim still has its slot.
    SV_DropClient(*victim, false);
}

void Host_Ping_f()
{
    if (Host_ForwardToServer(Forward::Typed))
        return;

    SV_ClientPrintf("Client ping times:\n");
    for (const ClientSlot& client : svs.Slots()) {
        if (!client.active)
            continue;
        // The mean over NUM_PING_TIMES samples is in seconds; 0.05 prints as 50.
        const float total =
            std::accumulate(client.ping_times.begin(), client.ping_times.end(), 0.0f);
        SV_ClientPrintf("%4i %s\n", ToInt(total / NUM_PING_TIMES * 1000), client.name.c_str());
    }
}

void Host_Pause_f()
{
    if (Host_ForwardToServer(Forward::Typed))
        return;
    if (pausable.value == 0) {
        SV_ClientPrintf("Pause not allowed.\n");
        return;
    }

    sv.paused = !sv.paused;
    SV_BroadcastPrintf(sv.paused ? "%s paused the game\n" : "%s unpaused the game\n",
                       PR_GetString(current_client->edict->net_name));
    // The text above only informs the players; this message carries the new state itself, 1 for
    // paused and 0 for running.
    MSG_WriteByte(sv.reliable_datagram, svc_setpause);
    MSG_WriteByte(sv.reliable_datagram, sv.paused);
}
