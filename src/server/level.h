// Loading a level into the server.
#pragma once

#include <string>

// Tells the clients of the running level to sign on again, and waits for them to hear it.
void SV_SendReconnect();

// Loads the game program and the map into an emptied server, spawns the map's entities, and starts
// every connected client's signon. If that fails the server stays inactive and has no clients.
void SV_LoadLevel(const std::string& name);
