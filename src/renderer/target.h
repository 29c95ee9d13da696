// Where the drawers put this frame's pixels and depths, and which loops they take. They stay
// inside r_viewdef.rect.
#pragma once

#include <cstddef>
#include <cstdint>

// The frame, or under water the warp buffer.
inline uint8_t* d_drawtarget = nullptr;
inline int d_drawrowbytes = 0;

// An entry is 1/z times DEPTH_SCALE, so larger is nearer. A drawer that tests it draws when its own
// value is at least the stored one.
inline int16_t* d_depthtarget = nullptr;
inline int d_depthrowwidth = 0;

constexpr float DEPTH_SCALE = 32768;

inline uint8_t* D_PixelAt(int u, int v)
{
    return d_drawtarget + static_cast<ptrdiff_t>(v) * d_drawrowbytes + u;
}

inline int16_t* D_DepthAt(int u, int v)
{
    return d_depthtarget + static_cast<ptrdiff_t>(v) * d_depthrowwidth + u;
}

// Whether the drawers take their AVX2 loops, which give the very pixels of the SSE2 ones. R_Init
// sets it once, from what the processor can do.
inline bool d_avx2 = false;
