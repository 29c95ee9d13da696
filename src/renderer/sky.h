// The layered sky: clouds that drift over a slower background, on a flattened dome.
#pragma once

#include "models/texture.h"
#include "renderer/spans.h"

// The level has a layered sky.
inline bool r_skytexture = false;

// The texture's left half is the front layer, in which texel 0 is a hole, and its right the back.
void R_InitSky(const MapTexture& texture);

// Writes pixels only.
void D_SkySpans(const Span* spans);
