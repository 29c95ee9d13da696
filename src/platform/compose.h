// The window's picture: the 3D frame, the 2D layer stretched over it, and the busy disc on top.
#pragma once

#include "renderer/video.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// The buffers for a client area. The 2D layer has the window's shape, and is just large enough to
// hold 320 by 200.
WindowSizes Sys_WindowSizes(int client_width, int client_height);

struct ComposedPicture {
    WindowSizes sizes;                 // the engine's, which follow the window's a frame later
    std::array<uint32_t, 256> palette; // 0xAARRGGBB
};

// Given the sizes, returns room for window_height rows of window_rowbytes, or null.
using BitmapSource = std::function<uint8_t*(const WindowSizes& sizes)>;

// The rows that a composer works in. They are kept from one paint to the next, so that a paint
// allocates nothing; each thread that composes has its own.
struct ComposeScratch {
    std::vector<int> starts;        // of each layer column in the picture
    std::vector<uint8_t> stretched; // a row of the layer at the picture's width
};

// From any thread, once the host is initialised. Takes each lock in turn. Returns nothing without a
// bitmap, and on a dedicated server, which has no video buffers.
std::optional<ComposedPicture> Sys_ComposePicture(ComposeScratch& scratch,
                                                  const BitmapSource& bitmap_for);
