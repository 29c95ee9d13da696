// Loading a level into the server, and the protocol that it is played in.
#pragma once

#include "net/protocol.h"

#include <string>
#include <string_view>

// Tells the clients of the running level to sign on again, and waits for them to hear it.
void SV_SendReconnect();

// Loads the game program and the map into an emptied server, spawns the map's entities, and starts
// every connected client's signon. If that fails the server stays inactive and has no clients.
void SV_LoadLevel(const std::string& name);

// Asks the game program what each player takes along to the next level.
void SV_SaveSpawnParms();

// For the rest of the level, and for every client.
void SV_SwitchToExpanded();

// The form in which to write a command whose numbers do or do not fit the normal one. One that
// does not is remembered, so that a level being loaded will use the expanded protocol.
Protocol SV_FormFor(bool fits_normal);

// 0 for the empty name. A name that was not precached is fatal.
int SV_ModelIndex(std::string_view name);
