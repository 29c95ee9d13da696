// The window's picture: the 3D frame, the 2D layer stretched over it, and the busy disc on top.
#pragma once

#include "renderer/video.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

// The buffers for a client area. The 2D layer has the window's shape, and is just large enough to
// hold 320 by 200.
WindowSizes Sys_WindowSizes(int client_width, int client_height);

struct ComposedPicture {
    WindowSizes sizes;                 // the engine's, which follow the window's a frame later
    std::array<uint32_t, 256> palette; // 0xAARRGGBB
};

// Given the sizes, returns room for window_height rows of window_rowbytes, or null.
using BitmapSource = std::function<uint8_t*(const WindowSizes& sizes)>;

// From any thread, once the host is initialised. Takes each lock in turn. Returns nothing without a
// bitmap, and on a dedicated server, which has no video buffers.
std::optional<ComposedPicture> Sys_ComposePicture(const BitmapSource& bitmap_for);
