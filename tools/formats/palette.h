// The project's own palette: fourteen ramps of sixteen shades that take light, then colours that
// glow. Every ramp can be a player's colour.
#pragma once

#include "core/bytes.h"
#include "core/math.h"

#include <array>

namespace formats {

using Rgb = Vec3; // red, green and blue from 0 to 255

// The engine draws particles from Grey, Sand, Aqua, Coral, Flame and Violet by index.
enum class Ramp {
    Grey,
    Sand,
    Teal,
    Aqua,
    Coral,
    Brass,
    Flame,
    Clay,
    Slate,
    Violet,
    Rose,
    Moss,
    Sage,
    Blue
};

enum class Glow { Fire, Cyan, Red, Green, Violet, White };

// In a player's skin the engine replaces these two by the ramps that the player chose.
constexpr Ramp SHIRT_RAMP = Ramp::Sand;
constexpr Ramp PANTS_RAMP = Ramp::Flame;

constexpr uint8_t BLACK_INDEX = 0;
constexpr uint8_t FIRST_GLOW_INDEX = 224;
constexpr uint8_t CLEAR_INDEX = 255;

// Brightness runs from 0 to 1, and is clamped.
uint8_t Shade(Ramp ramp, float brightness);
uint8_t Shade(Glow glow, float brightness);

const std::array<Rgb, 256>& Palette();

// The nearest colour that takes light.
uint8_t NearestIndex(Rgb color);

Bytes WritePalette();  // gfx/palette.lmp
Bytes WriteColormap(); // gfx/colormap.lmp: row 0 doubles a colour, row 32 keeps it, row 63 is black

} // namespace formats
