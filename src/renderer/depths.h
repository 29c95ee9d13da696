// The depths of a view's opaque surfaces, written only where something tests them. Models, sprites,
// particles and fences cover little of a view, and the rest of its depths would never be read.
#pragma once

#include "renderer/screen_span.h"

#include <cstdint>

constexpr int DEPTH_FRACTION_BITS = 16; // that a stepped depth has beyond an entry

// A depth to step with DEPTH_FRACTION_BITS extra bits. Its sums wrap rather than overflow.
uint64_t D_FixedDepth(float iz);

// The depths along a row, stepped in 32 bits, whose upper half is the entry.
struct DepthRamp {
    uint32_t first = 0;
    uint32_t step = 0;

    DepthRamp From(int pixels) const
    {
        return {first + static_cast<uint32_t>(pixels) * step, step};
    }
};

DepthRamp D_DepthRamp(const ScreenPlane& iz, int u, int v);

// Writes `count` depths from `dest` on, and nothing else.
void D_DepthRun(int16_t* dest, int count, DepthRamp ramp);

// Forgets what was noted before, which it must for a new depth target. The target keeps what it
// holds.
void D_BeginDepths();

// Notes the depths of the spans, which D_NeedDepths writes later. The spans of a view must cover
// each pixel once at most, as the sweep leaves them.
void D_NoteDepths(const Span* spans, const ScreenPlane& iz);

// Writes the noted depths from (left, top) up to (right, bottom), unless they are written already.
// Whatever tests or reads the depth target calls it first, for the pixels that it will touch.
void D_NeedDepths(int left, int top, int right, int bottom);
