// Repeatable noise and waves, for surfaces and motions that should not look ruled.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

namespace sample {

constexpr float TURN = 2 * std::numbers::pi_v<float>; // in radians

// The sine of a number of whole turns.
inline float Wave(float turns)
{
    return std::sin(turns * TURN);
}

// From 0 to 1, and unrelated to its neighbours' values.
inline float Hash(int x, int y)
{
    uint32_t bits = static_cast<uint32_t>(x) * 0x9E3779B1 + static_cast<uint32_t>(y) * 0x7F4A7C15;
    for (int round = 0; round < 2; round++)
        bits = (bits ^ bits >> 15) * 0x2C1B3C6D;
    return static_cast<float>(bits >> 8) / (1 << 24);
}

// From 0 to 1, smooth, with features about one unit across.
inline float Noise(float x, float y)
{
    const int column = static_cast<int>(std::floor(x)), row = static_cast<int>(std::floor(y));
    const auto blend = [](float a, float b, float t) { return a + (b - a) * t * t * (3 - 2 * t); };
    const auto along = [&](int r) {
        return blend(Hash(column, r), Hash(column + 1, r), x - column);
    };
    return blend(along(row), along(row + 1), y - row);
}

} // namespace sample
