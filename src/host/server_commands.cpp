// The commands that start, change and stop a game, and those with which its operator runs it.
#include "host/server_commands.h"

#include "client/client.h"
#include "core/arguments.h"
#include "core/command.h"
#include "core/console.h"
#include "core/error.h"
#include "core/version.h"
#include "host/commands.h"
#include "host/host.h"
#include "net/net.h"
#include "scene/screen_state.h"
#include "server/clients.h"
#include "server/level.h"
#include "server/rules.h"
#include "sound/sound.h"
#include "ui/keys.h"
#include "ui/menu.h"
#include "ui/screen.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr int DEFAULT_PLAYERS = 8;
constexpr int FEWEST_SLOTS = 4; // so that a single player can still start a game for a few
constexpr size_t MAX_MAP_NAME = 63;
constexpr size_t MAX_MAP_STRING = 63;
constexpr size_t MAX_SPAWN_PARMS = 2047;

bool IsDedicated()
{
    return cls.state == ConnectionState::Dedicated;
}

int PlayersAfter(std::string_view option)
{
    const std::string* given = COM_ParmValue(option);
    const int count = given ? COM_ParseInt(*given) : 0;
    return count < 1 ? DEFAULT_PLAYERS : std::min(count, MAX_SCOREBOARD);
}

void SettleRules()
{
    if (coop.value != 0)
        Cvar_SetValue("deathmatch", 0);
    current_skill = ToInt(std::clamp(skill.value + 0.5, 0.0, 3.0));
    Cvar_SetValue("skill", static_cast<float>(current_skill));
}

// A command that needs the server goes to the remote one when there is none here.
bool ForwardedWithoutServer()
{
    return !sv.active && Host_Forwarded();
}

std::string StatusOf(const ClientSlot& client)
{
    const int seconds = ToInt(net_time - client.netconnection->connectTime);
    return COM_FormatTemp("#%-2u %-16.16s  %3i  %2i:%02i:%02i\n   %s\n", client.Number() + 1,
                          client.name.c_str(), ToInt(client.edict->frags), seconds / 3600,
                          seconds / 60 % 60, seconds % 60, client.netconnection->address.c_str());
}

bool KicksByNumber()
{
    return Cmd_Argc() > 2 && Cmd_Argv(1) == "#";
}

ClientSlot* FindVictim()
{
    const int number = KicksByNumber() ? ToInt(COM_ParseFloat(Cmd_Argv(2))) : 0;
    for (ClientSlot& client : svs.Slots()) {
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
    std::string_view rest = Cmd_Args();
    COM_Parse(rest);
    if (KicksByNumber())
        COM_Parse(rest);
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    return std::string(rest);
}

} // namespace

void Host_FindMaxClients()
{
    const bool dedicated = COM_CheckParm("-dedicated") != 0;
    const bool listen = COM_CheckParm("-listen") != 0;
    cls.state = dedicated ? ConnectionState::Dedicated : ConnectionState::Disconnected;
    if (dedicated && listen)
        Sys_Error("Only one of -dedicated or -listen can be specified");

    svs.maxclients = dedicated ? PlayersAfter("-dedicated") : listen ? PlayersAfter("-listen") : 1;
    SV_ResetClientSlots(std::max(svs.maxclients, FEWEST_SLOTS));
    Cvar_SetValue("deathmatch", svs.maxclients > 1 ? 1 : 0);
}

void SpawnServer(std::string_view name)
{
    const std::string map(name.substr(0, MAX_MAP_NAME)); // the view may be of the old level's name

    if (Cvar_VariableString("hostname").empty())
        Cvar_Set("hostname", "UNNAMED");
    SCR_CenterPrint("");
    S_RequestRingClear();
    Con_DPrintf("SpawnServer: %s\n", map.c_str());
    svs.changelevel_issued = false;

    if (sv.active) {
        SV_SendReconnect();
        if (!IsDedicated())
            Host_Reconnect_f();
    }
    SettleRules();
    Host_ClearMemory();
    SV_LoadLevel(map);
    if (!sv.active) { // the local client would wait for a signon that never comes
        CL_Disconnect();
        SCR_EndLoadingPlaque();
    }
}

void Host_ShutdownServer()
{
    if (sv.active && cls.state == ConnectionState::Connected)
        CL_Disconnect();
    SV_Shutdown();
}

void Host_Status_f()
{
    if (ForwardedWithoutServer())
        return;

    std::string text = COM_FormatTemp("host:    %s\nversion: %4.2f\n",
                                      Cvar_VariableString("hostname").c_str(), ENGINE_VERSION);
    if (net_tcpipavailable)
        text += COM_FormatTemp("tcp/ip:  %s\n", net_tcpipaddress.c_str());
    text += COM_FormatTemp("map:     %s\nplayers: %i active (%i max)\n\n", sv.name.c_str(),
                           net_activeconnections, svs.maxclients);
    for (const ClientSlot& client : svs.Slots()) {
        if (client.active)
            text += StatusOf(client);
    }
    (cmd_source == CommandSource::Console ? Con_Printf : SV_ClientPrintf)("%s", text.c_str());
}

void Host_Quit_f()
{
    if (key_dest == KeyDest::Console || IsDedicated())
        Host_Quit();
    Menu_Quit_f();
}

void Host_Map_f()
{
    if (cmd_source != CommandSource::Console)
        return;

    cls.demonum = -1;
    CL_Disconnect();
    Host_ShutdownServer();
    key_dest = KeyDest::Game;
    SCR_BeginLoadingPlaque();

    cls.mapstring = (Cmd_JoinTokens(0) + '\n').substr(0, MAX_MAP_STRING);
    const std::string spawn_parms = Cmd_JoinTokens(2).substr(0, MAX_SPAWN_PARMS);
    svs.server_flags = 0;
    SpawnServer(Cmd_Argv(1));
    if (sv.active && !IsDedicated()) {
        cls.spawnparms = spawn_parms;
        Cmd_ExecuteString("connect local", CommandSource::Console);
    }
}

void Host_Restart_f()
{
    if (cmd_source == CommandSource::Console && sv.active && !cls.demoplayback)
        SpawnServer(sv.name);
}

void Host_Changelevel_f()
{
    if (Cmd_Argc() != 2) {
        Con_Printf("changelevel <levelname> : continue game on a new level\n");
    } else if (!sv.active || cls.demoplayback) {
        Con_Printf("Only the server may changelevel\n");
    } else {
        SV_SaveSpawnParms();
        SpawnServer(Cmd_Argv(1));
    }
}

void Host_Connect_f()
{
    cls.demonum = -1;
    if (cls.demoplayback)
        CL_Disconnect();
    CL_EstablishConnection(std::string(Cmd_Argv(1)));
    Host_Reconnect_f();
}

void Host_Reconnect_f()
{
    if (cls.demoplayback) // the server information that follows in the demo restarts the signon
        return;
    SCR_BeginLoadingPlaque();
    cls.signon = 0;
}

void Host_Kick_f()
{
    const bool from_client = cmd_source == CommandSource::Client;
    if (ForwardedWithoutServer() || (from_client && progs_globals->deathmatch != 0))
        return;
    ClientSlot* victim = FindVictim();
    if (!victim || (from_client && victim == current_client))
        return;

    const std::string kicker = from_client     ? current_client->name
                               : IsDedicated() ? "Console"
                                               : cl_name.string;
    const ScopedClient addressed(*victim);
    if (Cmd_Argc() > 2)
        SV_ClientPrintf("Kicked by %s: %s\n", kicker.c_str(), KickReason().c_str());
    else
        SV_ClientPrintf("Kicked by %s\n", kicker.c_str());
    SV_DropClient(*victim, false);
}

void Host_Ping_f()
{
    if (Host_Forwarded())
        return;

    SV_ClientPrintf("Client ping times:\n");
    for (const ClientSlot& client : svs.Slots()) {
        if (!client.active)
            continue;
        const float total =
            std::accumulate(client.ping_times.begin(), client.ping_times.end(), 0.0f);
        SV_ClientPrintf("%4i %s\n", ToInt(total / NUM_PING_TIMES * 1000), client.name.c_str());
    }
}

void Host_Pause_f()
{
    if (Host_Forwarded())
        return;
    if (pausable.value == 0) {
        SV_ClientPrintf("Pause not allowed.\n");
        return;
    }

    sv.paused = !sv.paused;
    SV_BroadcastPrintf(sv.paused ? "%s paused the game\n" : "%s unpaused the game\n",
                       PR_GetString(current_client->edict->net_name));
    MSG_WriteByte(sv.reliable_datagram, svc_setpause);
    MSG_WriteByte(sv.reliable_datagram, sv.paused);
}
