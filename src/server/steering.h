// Turns what a player presses into his angles and velocity. Physics then moves him by that.
#pragma once

#include "net/protocol.h"
#include "vm/edict.h"

void SV_ClientThink(EdictNum player, const MoveCommand& cmd);
