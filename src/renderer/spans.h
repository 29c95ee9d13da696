// The span drawers: they fill horizontal runs of the draw target from a plane's texture.
//
// Whatever the planes and biases hold, NaN included, a drawer reads no texel past smax and tmax.
#pragma once

#include "core/math.h"
#include "renderer/screen_span.h"
#include "renderer/target.h"

#include <cstdint>

constexpr int TEXEL_BITS = 16;          // fraction bits of a texture coordinate
constexpr int MAX_SOURCE_SIZE = 0x7FFF; // texels along a side of what a drawer reads from
constexpr float TEXEL_ONE = 1 << TEXEL_BITS;

// The plane of (axis . point) / z times `scale`, for an axis and points in view space. With a
// plane's normal and 1 / its distance from the eye, that is the plane's 1/z.
ScreenPlane D_ProjectAxis(Vec3 axis, float scale);

// A pixel's texture coordinate is s = sz / iz + sbias, held within 0 to smax; t likewise.
struct SpanSetup {
    const uint8_t* source = nullptr;
    int sourcewidth = 0;
    int sourceheight = 0; // liquids only
    ScreenPlane sz;
    ScreenPlane tz;
    ScreenPlane iz;
    int32_t sbias = 0; // these four have TEXEL_BITS fraction bits
    int32_t tbias = 0;
    int32_t smax = 0;
    int32_t tmax = 0;
};

bool D_ProcessorHasAvx2();

void D_FillSurfaceSpans(const Span* spans, uint8_t color);

// Writes pixels only, with true perspective at every eighth. The byte after the source's last texel
// must be readable too.
void D_TexturedSpans8(const Span* spans, const SpanSetup& setup);

// For fences and sprites: skips texel 255, tests the depth and writes it.
void D_FenceSpans(const Span* spans, const SpanSetup& setup);
