// Makes the lit copy of a face's texture.
#pragma once

#include "renderer/surface_light.h"

// Entries that may be read, though not used, past the end of a face's light.
constexpr size_t LIGHT_BUFFER_PADDING = 1;

struct SurfaceBuildState {
    const MapSurface& face;
    const MapTexture& texture;
    const int32_t* light; // coloured when the face has RGB samples, and otherwise grey
    uint8_t* dest;        // the face's extents at the mip level, wide and high
    SampleRect changed;   // the texels away from these samples are already right
};

void R_DrawSurfaceBlocks(const SurfaceBuildState& build, int mip);
