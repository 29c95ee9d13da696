// What ripples: the faces of liquids, and the whole view from inside one.
#pragma once

#include "renderer/segments.h"
#include "renderer/spans.h"

// The size of the buffer that an underwater view is drawn into.
constexpr int WARP_WIDTH = 320;
constexpr int WARP_HEIGHT = 200;

// Added to a liquid's biases, so that its coordinates stay positive without being clamped.
constexpr int32_t LIQUID_BIAS = 0x20000000;
constexpr int32_t LIQUID_MAX = 2 * LIQUID_BIAS - 1;

// A liquid face's light map, as R_BuildLightMap leaves it.
struct LiquidLight {
    const int32_t* samples = nullptr;
    int columns = 0;
    int rows = 0;
    TexCoord bias; // takes the place of the set-up's, to count texels from the first sample
};

// Sizes the sine tables for the frame.
void R_InitTurbulence();

// These read straight from the sharpest level of the texture and write no depth.
void D_WarpedSpans(const Span* spans, const SpanSetup& setup);
void D_LitWarpedSpans(const Span* spans, const SpanSetup& setup, const LiquidLight& light);

// Stretches the view from the draw target, which is the warp buffer, over scr_viewrect.
void D_UnderwaterWarp();
