// Tells a client about its own player: damage taken, a forced view, and all that its view and its
// status bar show.
#pragma once

#include "core/message.h"
#include "vm/edict.h"

// The damage and the forced view are told only once.
void SV_WriteClientData(EdictNum player, MessageBuffer& message);
