// Reliable data on its way to a client.
//
// What is meant for one client is written straight into its `message`. Under the normal protocol
// that is bounded, and a client whose message overflows is dropped. What it cannot help receiving,
// such as chat and news of other players, is relayed instead: that never overflows, but is set
// aside in further messages. See flood.h for who pays for it.
#pragma once

#include "server/server.h"

// A string that could never fit counts as an overflow, like any other that does not.
void SV_WriteText(MessageBuffer& message, std::string_view text);
void SV_WriteTextCommand(MessageBuffer& message, ServerCommand code, std::string_view text);

// Queues whole commands.
void SV_Relay(ClientSlot& client, ByteSpan commands);
void SV_RelayToAll(ByteSpan commands);
void SV_RelayPrint(ClientSlot& client, std::string_view text);

// Relays sv.reliable_datagram and empties it.
void SV_FlushReliableDatagram();

// In bytes.
size_t SV_PendingReliable(const ClientSlot& client);

bool SV_HasOverflowed(const ClientSlot& client);
void SV_DiscardReliable(ClientSlot& client);

// Sets aside what lies in a bounded message beyond the share that relayed data may fill, as a game
// program may write it there directly.
void SV_LimitRelayed(ClientSlot& client);

// Sends the oldest waiting message, once NET_CanSendMessage has allowed it. False if that fails.
bool SV_SendReliable(ClientSlot& client);
