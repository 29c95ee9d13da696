// Tells clients about entities: once in a baseline, and then in every frame how those that they may
// see differ from it.
#pragma once

#include "core/message.h"
#include "vm/edict.h"

// Records the baselines and appends them to sv.signon.
void SV_CreateBaselines();

// Appends as many updates as keep the message within `limit` bytes; 0 is no limit.
void SV_WriteEntitiesToClient(EdictNum player, MessageBuffer& message, int limit);
