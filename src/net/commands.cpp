// The console commands that configure the network layer and report on it.
#include "net/commands.h"

#include "core/command.h"
#include "core/console.h"
#include "net/driver.h"
#include "net/hooks.h"
#include "net/search.h"

#include <algorithm>

namespace {

// Handlers that print their setting when called without an argument and change it when given one.
// "maxplayers" and "port" do not call the drivers themselves but queue "listen" commands, so that
// NET_Listen_f does the switching. NET_InitCommands stores the slot count that bounds
// "maxplayers".
constexpr int HIGHEST_PORT = 65534;

int most_players = 0;

void NET_Listen_f()
{
    if (Cmd_Argc() < 2) {
        Con_Printf("\"listen\" is \"%u\"\n", unsigned{net_listening});
        return;
    }
    net_listening = COM_ParseInt(Cmd_Argv(1)) != 0;
    for (const NetDriver* driver : net_drivers)
        driver->Listen(net_listening);
}

void NET_MaxPlayers_f()
{
    const ServerSummary server = net_hooks.describe_server();
    if (Cmd_Argc() < 2) {
        Con_Printf("\"maxplayers\" is \"%u\"\n", server.maxclients);
        return;
    }
    if (server.active) {
        Con_Printf("maxplayers can not be changed while a server is running.\n");
        return;
    }

    const int wanted = COM_ParseInt(Cmd_Argv(1));
    // std::clamp needs most_players to be at least 1. With 8 slots, a wish for 0 quietly becomes
    // 1, and 20 becomes 8 with a message.
    const int players = std::clamp(wanted, 1, most_players);
    if (wanted > most_players)
        Con_Printf("\"maxplayers\" set to \"%u\"\n", players);

    const bool multiplayer = players > 1;
    // Queued only when the state has to change: going from 4 players to 8 while listening leaves
    // the sockets alone.
    if (multiplayer != net_listening)
        Cbuf_AddText(multiplayer ? "listen 1\n" : "listen 0\n");
    net_hooks.set_maxclients(players);
    Cvar_Set("deathmatch", multiplayer ? "1" : "0");
}

void NET_Port_f()
{
    if (Cmd_Argc() < 2) {
        Con_Printf("\"port\" is \"%u\"\n", net_hostport);
        return;
    }
    const int port = COM_ParseInt(Cmd_Argv(1));
    if (port < 1 || port > HIGHEST_PORT) {
        Con_Printf("Bad value, must be between 1 and %i\n", HIGHEST_PORT);
        return;
    }
    net_hostport = net_defaulthostport = port;
    // The new port is stored first because the queued commands run later and should find it. When
    // not listening, there is nothing to move.
    if (net_listening)
        Cbuf_AddText("listen 0\nlisten 1\n"); // moves the accept socket
}

} // namespace

void NET_InitCommands(int client_slots)
{
    most_players = client_slots;
    Cmd_AddCommand("slist", NET_Slist_f);
    Cmd_AddCommand("listen", NET_Listen_f);
    Cmd_AddCommand("maxplayers", NET_MaxPlayers_f);
    Cmd_AddCommand("port", NET_Port_f);
}
