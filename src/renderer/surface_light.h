// A face's light in this frame: its baked samples at their styles' brightness, the ambient light
// and the dynamic lights.
#pragma once

#include "models/map.h"

#include <span>

constexpr int LIGHT_SHIFT = 4; // from texels to samples
static_assert(1 << LIGHT_SHIFT == LIGHT_SAMPLE_SPACING);

// Grey light is darkness, whose high byte is a row of the colour map.
constexpr int COLORMAP_ROW_MASK = 0xFF00;

// Coloured light is a brightness for each channel, below 65536.
constexpr int COLOR_CHANNELS = 3;

// Both fill `light` row by row. It has an entry for each sample, or one for each channel of each.
void R_BuildLightMap(const MapSurface& face, std::span<int32_t> light);
void R_BuildLightMapColored(const MapSurface& face, std::span<int32_t> light);
