// The life of a client slot: connecting, being spoken to, and leaving.
#pragma once

#include "core/text.h"
#include "server/server.h"

// The name of a client that has not given one yet.
constexpr std::string_view UNNAMED_CLIENT = "unconnected";

// Gives every waiting connection a slot and starts its signon.
void Host_CheckForNewClients();

// Starts the client's signon to the running level.
void SV_SendServerInfo(ClientSlot& client);

// The slot of a player's entity; null for any other entity.
ClientSlot* SV_ClientOf(EdictNum ent);

// To current_client: text for its console, or commands for it to run.
PRINTF_LIKE(1) void SV_ClientPrintf(const char* format, ...);
PRINTF_LIKE(1) void SV_ClientStufftext(const char* format, ...);

// To every client that is in the game.
PRINTF_LIKE(1) void SV_BroadcastPrintf(const char* format, ...);

// Makes a client the current one for a while.
class ScopedClient {
public:
    explicit ScopedClient(ClientSlot& client) { current_client = &client; }
    ~ScopedClient() { current_client = previous_; }
    ScopedClient(const ScopedClient&) = delete;
    ScopedClient& operator=(const ScopedClient&) = delete;

private:
    ClientSlot* previous_ = current_client;
};

// One slot's row of the scoreboard.
void SV_WriteScore(MessageBuffer& message, int slot, std::string_view name, int frags, int colors);

// Unless it has crashed, the client is told and the game program sees it leave.
void SV_DropClient(ClientSlot& client, bool crash);

// Sends a message to every client at once and waits. Returns how many did not acknowledge it.
int SV_SendToAllClients(const MessageBuffer& message);

// Asks the game program what each player takes along to the next level.
void SV_SaveSpawnParms();
