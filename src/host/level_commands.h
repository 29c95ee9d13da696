// Starting and changing the local server's level, and joining a game.
#pragma once

#include <string_view>

// Replaces the running level, if there is one. Afterwards sv.active tells whether the map loaded.
void SpawnServer(std::string_view name);

// Empties the caches and the client's and the server's state before a new map.
void Host_ClearMemory();

void Host_Map_f();
void Host_Restart_f();
void Host_Changelevel_f();
void Host_Connect_f();
void Host_Reconnect_f();
