// The directions that an alias model's vertex can name as its normal.
#pragma once

#include "core/math.h"

#include <array>

constexpr int NUM_NORMALS = 162;

// The vertices of an icosahedron whose faces were split in four, twice.
extern const std::array<Vec3, NUM_NORMALS> r_normaltable;
