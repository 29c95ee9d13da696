// The busy disc. The window draws it over the last frame, so it shows while the engine is loading.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

constexpr int DISC_SIZE = 24;

// An opaque rectangle, placed in the pixels of a window of the given size.
struct DiscOverlay {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int screenwidth = 0;
    int screenheight = 0;
    const uint8_t* pixels = nullptr; // width * height of them, which live for the whole run
};

inline std::mutex disc_mutex;
inline std::vector<DiscOverlay> disc_overlays; // under disc_mutex

// Nested loads share one disc, which the inner end removes.
void Draw_BeginDisc();
void Draw_EndDisc();
