// Starting, changing and stopping the local server, and the commands that do so.
#pragma once

#include <string_view>

// Reads "-dedicated" and "-listen", and makes the client slots.
void Host_FindMaxClients();

// Replaces the running level, if there is one. Afterwards sv.active tells whether the map loaded.
void SpawnServer(std::string_view name);

// Disconnects the local client and ends the level. Does nothing while no server runs.
void Host_ShutdownServer();

void Host_Status_f();
void Host_Quit_f();
void Host_Map_f();
void Host_Restart_f();
void Host_Changelevel_f();
void Host_Connect_f();
void Host_Reconnect_f();
void Host_Kick_f();
void Host_Ping_f();
void Host_Pause_f();
