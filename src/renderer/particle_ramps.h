// The palette indices through which burning particles fade.
#pragma once

#include <array>
#include <cstdint>

inline constexpr std::array<uint8_t, 6> FIRE_RAMP{109, 107, 6, 5, 4, 3};
inline constexpr std::array<uint8_t, 8> BURST_RAMP{111, 109, 107, 105, 103, 101, 99, 97};
inline constexpr std::array<uint8_t, 8> FAST_BURST_RAMP{111, 110, 109, 108, 107, 106, 104, 102};
