// The light that changes while a level runs, and the light that falls on a model.
#pragma once

#include "core/math.h"

#include <array>

// Red, green and blue, each on the scale of R_LightLevelAtPoint.
using LightColor = std::array<int, 3>;

// The light of the floor below a point, 255 being a full sample at normal brightness. Never less
// than r_viewdef.ambientlight.
int R_LightLevelAtPoint(Vec3 point);
LightColor R_ColoredLightAtPoint(Vec3 point);
