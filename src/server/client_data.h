// Tells a client about its own player: damage taken, a forced view, and all that its view and its
// status bar show.
#pragma once

#include "core/message.h"
#include "server/server.h"

// The damage and the forced view are told only once.
// Remembers in the slot when the data offers the expanded protocol.
void SV_WriteClientData(ClientSlot& client, MessageBuffer& message);
