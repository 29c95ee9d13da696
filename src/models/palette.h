// The palette and its light tables, and the ways back from a 24-bit colour to a palette index.
#pragma once

#include "core/bytes.h"

#include <array>
#include <vector>

constexpr int PALETTE_COLORS = 256;
constexpr int LIT_COLORS = 224; // the entries from here on are never changed by light
constexpr int TRANSPARENT_COLOR = 255;
constexpr int COLORMAP_ROWS = 64;

// Both are complete once loaded, and stay empty on a dedicated server.
inline Bytes host_palette;  // red, green and blue for each entry
inline Bytes host_colormap; // a row of PALETTE_COLORS indices for each light level, brightest first

void Mod_LoadPalette();

using Translation = std::array<uint8_t, PALETTE_COLORS>; // the index to draw in place of each index

// Puts a player's colours in place of the two ramps that skins use for them.
Translation PlayerTranslation(int shirt, int pants);

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;

    constexpr bool operator==(const Rgb&) const = default;
};

constexpr int SquaredDistance(Rgb a, Rgb b)
{
    const Rgb d{a.red - b.red, a.green - b.green, a.blue - b.blue};
    return d.red * d.red + d.green * d.green + d.blue * d.blue;
}

inline Rgb PaletteColor(int index)
{
    const uint8_t* entry = &host_palette[3 * index];
    return {entry[0], entry[1], entry[2]};
}

// Among the lit entries; the lowest index wins a tie.
int NearestPaletteIndex(Rgb color);

struct PaletteMatch {
    Rgb color;
    int radius = 0; // squared; no other entry is nearer to a colour within it
};

// One for each lit entry, once built. Building again does nothing.
inline std::vector<PaletteMatch> r_palettematch;
void R_BuildPaletteMatchTable();

constexpr int ColorTableIndex(int red, int green, int blue)
{
    return red << 16 | green << 8 | blue;
}

// The nearest lit entry of every colour. It exists whenever a model has rgblighting and there is a
// palette. Building again does nothing.
inline Bytes r_table24to8;
void R_Load24To8Table();
