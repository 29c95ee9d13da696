// Owns the memory of the frame, the 2D layer and the depth buffer.
#include "renderer/video.h"

#include "models/palette.h"
#include "renderer/surface_cache.h"
#include "renderer/target.h"
#include "renderer/turbulence.h"

#include <vector>

namespace {

// Written under the lock by VID_RequestSize, while current_sizes records what the buffers were
// last built for. Requests that arrive between two resizes collapse into the latest.
WindowSizes requested_sizes;
WindowSizes current_sizes;

// These vectors own the memory; vid and d_depthtarget only point into them, so a resize must
// refresh those pointers.
std::vector<uint8_t> vid_framebuffer;
std::vector<uint8_t> vid_layerbuffer;
std::vector<int16_t> vid_depthbuffer;

template <typename T>
T* ResizeBuffer(std::vector<T>& buffer, int row_length, int rows)
{
    // The cast comes first so that the product is formed in size_t, not int. Shrinking may move
    // the storage, which is why data() is read last.
    buffer.resize(static_cast<size_t>(row_length) * rows);
    buffer.shrink_to_fit();
    return buffer.data();
}

void ApplyRequestedSizes()
{
    const WindowSizes& sizes = current_sizes = requested_sizes;

    vid.buffer = ResizeBuffer(vid_framebuffer, sizes.window_rowbytes, sizes.window_height);
    vid.rowbytes = sizes.window_rowbytes;
    vid.width = sizes.window_width;
    vid.height = sizes.window_height;
    const float shape = static_cast<float>(vid.height) / static_cast<float>(vid.width);
    // A 320 by 200 window gives 0.625 * 4 / 3, about 0.83; a 4:3 window gives 1.
    vid.aspect = static_cast<float>(shape * (4.0 / 3));

    vid.layerbuffer = ResizeBuffer(vid_layerbuffer, sizes.layer_rowbytes, sizes.layer_height);
    vid.layerrowbytes = sizes.layer_rowbytes;
    vid.layerwidth = sizes.layer_width;
    vid.layerheight = sizes.layer_height;

    d_depthtarget = ResizeBuffer(vid_depthbuffer, vid.width, vid.height);
    d_depthrowwidth = vid.width;

    vid.recalcview = true;
    R_InitTurbulence();
    D_SetSurfaceCache(D_SurfaceCacheSize());
}

} // namespace

void VID_RequestSize(const WindowSizes& sizes)
{
    const std::lock_guard lock(vid_buffermutex);
    requested_sizes = sizes;
}

void VID_Init()
{
    // Builds unconditionally: both size records start out equal, so the comparison in VID_Resize
    // alone would never create default-sized buffers.
    const std::lock_guard lock(vid_buffermutex);
    vid.colormap = host_colormap.data();
    ApplyRequestedSizes();
}

void VID_Resize()
{
    const std::lock_guard lock(vid_buffermutex);
    if (requested_sizes != current_sizes)
        ApplyRequestedSizes();
}

InterleavedField::InterleavedField(int parity) : offset_(parity * vid.rowbytes)
{
    vid.buffer += offset_;
    vid.rowbytes *= 2;
    vid.aspect /= 2;
}

InterleavedField::~InterleavedField()
{
    // Undoes the constructor on whatever vid holds now, so the buffers must not be rebuilt during
    // the object's lifetime.
    vid.buffer -= offset_;
    vid.rowbytes /= 2;
    vid.aspect *= 2;
}
