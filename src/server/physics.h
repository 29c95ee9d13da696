// One frame of the world: every entity thinks and moves in the way that its movetype says.
#pragma once

#include "vm/edict.h"

// Advances the level by host_frametime.
void SV_Physics();

// A player's share of that, between the game program's pre-think and post-think.
void SV_Physics_client(EdictNum ent);

// The share of a door, a lift or a train. Its own clock stops while it is blocked.
void SV_Physics_Pusher(EdictNum pusher);
