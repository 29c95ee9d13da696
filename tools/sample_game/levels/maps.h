// The three levels, before they are built.
#pragma once

#include "formats/map.h"

namespace sample::levels {

formats::Map TideGate();
formats::Map DrownedBeacon();
formats::Map ProvingFloor(); // too much for the normal protocol

// Towards the sun, which the sky box shows and the beacon is lit by.
constexpr Vec3 BEACON_SUN{0.25f, 1, 0.13f};

} // namespace sample::levels
