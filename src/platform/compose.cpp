// Composes the window's picture. This runs at full resolution on every paint.
#include "platform/compose.h"

#include "client/palette.h"
#include "ui/disc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <emmintrin.h>
#include <span>
#include <vector>

namespace {

constexpr uint8_t TRANSPARENT_INDEX = 255;
constexpr int STEP_BITS = 20;
constexpr int LANES = sizeof(__m128i);

// Maps the pixels of the picture, along one axis, to the nearest ones of the layer.
class Stretch {
public:
    Stretch(int layer_size, int picture_size)
        : step_(static_cast<int64_t>(static_cast<float>(layer_size) * (1 << STEP_BITS) /
                                     static_cast<float>(picture_size)))
    {
    }

    int Source(int64_t pixel, int source_size) const
    {
        return static_cast<int>(std::min<int64_t>(pixel * step_ >> STEP_BITS, source_size - 1));
    }

    // The first pixel whose source is `source` or later.
    int FirstPixelOf(int64_t source) const
    {
        return static_cast<int>(((source << STEP_BITS) + step_ - 1) / step_);
    }

private:
    int64_t step_;
};

__m128i Load(const uint8_t* from)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
}

void Store(uint8_t* to, __m128i pixels)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), pixels);
}

bool IsTransparent(const uint8_t* row, int width)
{
    // Every pixel equals its neighbour, and the first is transparent.
    return row[0] == TRANSPARENT_INDEX && std::memcmp(row, row + 1, width - 1) == 0;
}

// Each store may run past its pixel's share, into what the next pixel then overwrites.
void StretchRow(const uint8_t* row, std::span<const int> starts, uint8_t* stretched)
{
    for (size_t column = 0; column + 1 < starts.size(); ++column) {
        const __m128i pixels = _mm_set1_epi32(static_cast<int>(row[column] * 0x01010101u));
        const int end = starts[column + 1];
        int x = starts[column];
        do {
            Store(stretched + x, pixels);
            x += LANES;
        } while (x < end);
    }
}

// Rows are wider than the lanes, so the last step may overlap the one before.
void OverlayRow(const uint8_t* frame, const uint8_t* layer, uint8_t* out, int length)
{
    const auto overlay_at = [&](int x) {
        const __m128i over = Load(layer + x);
        const __m128i clear =
            _mm_cmpeq_epi8(over, _mm_set1_epi8(static_cast<char>(TRANSPARENT_INDEX)));
        // Where the layer is clear it has every bit set, so an "and" lets the frame through.
        Store(out + x, _mm_andnot_si128(_mm_andnot_si128(Load(frame + x), clear), over));
    };
    for (int x = 0; x < length - LANES; x += LANES)
        overlay_at(x);
    overlay_at(length - LANES);
}

void ComposeRows(ComposeScratch& scratch, uint8_t* picture)
{
    std::vector<int>& starts = scratch.starts;
    std::vector<uint8_t>& stretched = scratch.stretched;

    const Stretch across(vid.layerwidth, vid.width);
    starts.resize(vid.layerwidth + 1);
    for (int column = 0; column < vid.layerwidth; ++column)
        starts[column] = std::min(across.FirstPixelOf(column), vid.rowbytes);
    starts.back() = vid.rowbytes;
    stretched.resize(vid.rowbytes + LANES);

    const Stretch down(vid.layerheight, vid.height);
    const auto offset_of = [](int y) { return static_cast<size_t>(y) * vid.rowbytes; };
    const auto first_row_of = [&](int layer_y) {
        return layer_y < vid.layerheight ? std::min(down.FirstPixelOf(layer_y), vid.height)
                                         : vid.height;
    };

    // Rows under a transparent part of the layer are left until they can be copied in one piece.
    int done = 0;
    const auto copy_up_to = [&](int y) {
        std::memcpy(picture + offset_of(done), vid.buffer + offset_of(done), offset_of(y - done));
        done = y;
    };
    for (int layer_y = 0; layer_y < vid.layerheight; ++layer_y) {
        const uint8_t* row = vid.layerbuffer + static_cast<size_t>(layer_y) * vid.layerrowbytes;
        if (IsTransparent(row, vid.layerwidth))
            continue;
        copy_up_to(first_row_of(layer_y));
        StretchRow(row, starts, stretched.data());
        for (const int end = first_row_of(layer_y + 1); done < end; ++done)
            OverlayRow(vid.buffer + offset_of(done), stretched.data(), picture + offset_of(done),
                       vid.rowbytes);
    }
    copy_up_to(vid.height);
}

struct Interval {
    int64_t begin;
    int64_t end;
};

// An overlay keeps its place relative to the free room of the screen that it was placed on, and is
// as large as it would be on the layer.
Interval PlaceOverlay(int position, int size, int screen_size, int layer_size, int picture_size)
{
    const int64_t on_layer =
        int64_t{layer_size - size} * position / std::max(screen_size - size, 1);
    return {on_layer * picture_size / layer_size, (on_layer + size) * picture_size / layer_size};
}

void DrawOverlay(const DiscOverlay& disc, const WindowSizes& sizes, uint8_t* picture)
{
    const int width = sizes.window_width;
    const int height = sizes.window_height;
    const Interval columns =
        PlaceOverlay(disc.x, disc.width, disc.screenwidth, sizes.layer_width, width);
    const Interval rows =
        PlaceOverlay(disc.y, disc.height, disc.screenheight, sizes.layer_height, height);
    const Stretch across(sizes.layer_width, width);
    const Stretch down(sizes.layer_height, height);

    for (int64_t y = std::max<int64_t>(rows.begin, 0); y < std::min<int64_t>(rows.end, height);
         ++y) {
        const uint8_t* source =
            disc.pixels + int64_t{down.Source(y - rows.begin, disc.height)} * disc.width;
        uint8_t* out = picture + y * sizes.window_rowbytes;
        for (int64_t x = std::max<int64_t>(columns.begin, 0);
             x < std::min<int64_t>(columns.end, width); ++x)
            out[x] = source[across.Source(x - columns.begin, disc.width)];
    }
}

} // namespace

WindowSizes Sys_WindowSizes(int client_width, int client_height)
{
    const auto row_bytes = [](int width) { return (width + 3) & ~3; };
    const int width = std::max(client_width, 320);
    const int height = std::max(client_height, 200);

    float layer_width = 320;
    float layer_height = std::ceil(static_cast<float>(height) / (static_cast<float>(width) / 320));
    if (layer_height < 200) {
        layer_width = std::ceil(320 / (layer_height / 200));
        layer_height = 200;
    }
    const auto columns = static_cast<int>(layer_width);
    return {width,
            height,
            row_bytes(width),
            columns,
            static_cast<int>(layer_height),
            row_bytes(columns)};
}

std::optional<ComposedPicture> Sys_ComposePicture(ComposeScratch& scratch,
                                                  const BitmapSource& bitmap_for)
{
    std::unique_lock video_lock(vid_buffermutex);
    if (!vid.buffer)
        return std::nullopt;
    const ComposedPicture composed{
        {vid.width, vid.height, vid.rowbytes, vid.layerwidth, vid.layerheight, vid.layerrowbytes},
        display_palette,
    };
    uint8_t* picture = bitmap_for(composed.sizes);
    if (!picture)
        return std::nullopt;
    ComposeRows(scratch, picture);
    video_lock.unlock();

    const std::lock_guard disc_lock(disc_mutex);
    for (const DiscOverlay& disc : disc_overlays)
        DrawOverlay(disc, composed.sizes, picture);
    return composed;
}
