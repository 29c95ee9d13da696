// A face's light in this frame: its baked samples at their styles' brightness, the ambient light
// and the dynamic lights.
#pragma once

#include "models/map.h"
#include "renderer/model_view.h"

#include <algorithm>
#include <climits>
#include <span>

constexpr int LIGHT_SHIFT = 4; // from texels to samples
static_assert(1 << LIGHT_SHIFT == LIGHT_SAMPLE_SPACING);

// Grey light is darkness, whose high byte is a row of the colour map.
constexpr int COLORMAP_ROW_MASK = 0xFF00;

// Coloured light is a brightness for each channel, below 65536.
constexpr int COLOR_CHANNELS = 3;

// Some of a face's samples, both ends included. Empty to begin with.
struct SampleRect {
    int left = INT_MAX;
    int top = INT_MAX;
    int right = -1;
    int bottom = -1;

    // The smallest that holds both.
    SampleRect operator|(SampleRect r) const
    {
        return {std::min(left, r.left), std::min(top, r.top), std::max(right, r.right),
                std::max(bottom, r.bottom)};
    }
};

constexpr SampleRect ALL_SAMPLES{0, 0, INT_MAX, INT_MAX};

// Both fill `light` row by row. It has an entry for each sample, or one for each channel of each.
// They return the samples that dynamic lights reach. `view` is of the model that holds the face.
SampleRect R_BuildLightMap(const MapSurface& face, std::span<int32_t> light, const ModelView& view);
SampleRect R_BuildLightMapColored(const MapSurface& face, std::span<int32_t> light,
                                  const ModelView& view);
