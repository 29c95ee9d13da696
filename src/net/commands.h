// The console commands that configure the network layer and report on it.
#pragma once

// Registers "slist", "listen", "maxplayers" and "port".
void NET_InitCommands(int client_slots);
