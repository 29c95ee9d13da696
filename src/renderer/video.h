// The buffers that the engine draws into and the window presents.
//
// The window thread never resizes anything: it asks with VID_RequestSize, and the engine thread
// obliges between two pictures. Until then the window presents the old buffers at their old size.
#pragma once

#include <cstdint>
#include <mutex>

// Guards `vid` and the pixels of both of its buffers.
inline std::recursive_mutex vid_buffermutex;

// In pixels and bytes. Neither buffer is smaller than 320 by 200.
struct WindowSizes {
    int window_width = 320;
    int window_height = 200;
    int window_rowbytes = 320;
    int layer_width = 320;
    int layer_height = 200;
    int layer_rowbytes = 320;

    bool operator==(const WindowSizes&) const = default;
};

struct VideoDescription {
    uint8_t* buffer = nullptr;         // the 3D frame, in palette indices; null until VID_Init
    const uint8_t* colormap = nullptr; // 64 rows of 256 palette indices, brightest first
    int rowbytes = 0;
    int width = 0;
    int height = 0;
    float aspect = 0; // squeezes a 4:3 view into the window's shape
    int pagecount = 1;
    bool recalcview = false;        // the screen update must lay the view out again
    uint8_t* layerbuffer = nullptr; // the 2D layer, which the window stretches over the frame
    int layerrowbytes = 0;
    int layerwidth = 0;
    int layerheight = 0;
};

inline VideoDescription vid;

// From any thread, also before VID_Init. Takes the lock.
void VID_RequestSize(const WindowSizes& sizes);

// Creates the buffers at the size last requested. The colour map must be loaded.
void VID_Init();

// Rebuilds the buffers when another size was requested, and otherwise does nothing. The screen
// update calls it before it looks at vid.recalcview.
void VID_Resize();

// While it lives, the frame appears as its even (0) or odd (1) rows only: one eye of a stereo view.
// The caller holds vid_buffermutex.
class InterleavedField {
public:
    explicit InterleavedField(int parity);
    ~InterleavedField();
    InterleavedField(const InterleavedField&) = delete;
    InterleavedField& operator=(const InterleavedField&) = delete;

private:
    int offset_;
};
