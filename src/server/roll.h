// The lean of a player who moves sideways. The server tilts his body by it and the client his view.
#pragma once

#include "core/cvar.h"
#include "core/math.h"

// Registered with the view's other variables.
extern Cvar cl_rollspeed;
extern Cvar cl_rollangle;

// In degrees; positive when moving to the right.
float V_RollForVelocity(Vec3 angles, Vec3 velocity);
