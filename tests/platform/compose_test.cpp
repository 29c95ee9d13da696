// The window's picture, against a pixel-by-pixel statement of what it should be.
#include "platform/compose.h"
#include "ui/disc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

using Pixels = std::vector<uint8_t>;

// Video buffers of exactly the right size, so that the sanitizer sees any access beyond them.
struct Screen {
    // The vectors take their lengths from sizes, so sizes has to stay the first member. The layer
    // starts as 255, which lets the frame show through. The global vid then points into this
    // object, so composing is possible only while it lives.
    Screen(int width, int height)
        : sizes(Sys_WindowSizes(width, height)), frame(sizes.window_rowbytes * sizes.window_height),
          layer(sizes.layer_rowbytes * sizes.layer_height, 255)
    {
        vid = {.buffer = frame.data(),
               .rowbytes = sizes.window_rowbytes,
               .width = sizes.window_width,
               .height = sizes.window_height,
               .layerbuffer = layer.data(),
               .layerrowbytes = sizes.layer_rowbytes,
               .layerwidth = sizes.layer_width,
               .layerheight = sizes.layer_height};
    }

    Pixels Composed() const
    {
        // The frame is zero unless a test fills it, so a pixel that composing left out shows up as
        // 1.
        Pixels picture(frame.size(), 1);
        ComposeScratch scratch;
        EXPECT_TRUE(
            Sys_ComposePicture(scratch, [&](const WindowSizes&) { return picture.data(); }));
        return picture;
    }

    Pixels Expected() const
    {
        // The steps are fixed-point numbers with 20 bits of fraction. A layer of 320 over a window
        // of 640 gives 524288, and pixel 639 then reads column 319.
        const auto u =
            static_cast<uint64_t>(float(vid.layerwidth) * 1024 * 1024 / float(vid.width));
        const auto v =
            static_cast<uint64_t>(float(vid.layerheight) * 1024 * 1024 / float(vid.height));
        Pixels picture = frame;
        for (int y = 0; y < vid.height; ++y) {
            for (int x = 0; x < vid.rowbytes; ++x) {
                // The loop also covers the padding at the end of a row, which can reach beyond the
                // layer. In a window 1366 wide with rows of 1368, x = 1367 gives column 356 of a
                // layer whose last one is 355.
                const uint64_t column = std::min<uint64_t>(x * u >> 20, vid.layerwidth - 1);
                if (const uint8_t over = layer[(y * v >> 20) * vid.layerrowbytes + column];
                    over != 255)
                    picture[y * vid.rowbytes + x] = over;
            }
        }
        return picture;
    }

    WindowSizes sizes;
    Pixels frame;
    Pixels layer;
};

TEST(Compose, TheLayerHasTheWindowsShape)
{
    // The layer is at least 320 by 200 and its other side is rounded up: 200 * 2560 / 1080 is
    // 474.07 and becomes 475. Row lengths are then rounded up to a multiple of 4, hence 476. For
    // 1280x1024 the width is held at 320 and the height grows to 256.
    EXPECT_EQ(Sys_WindowSizes(1920, 1080), (WindowSizes{1920, 1080, 1920, 356, 200, 356}));
    EXPECT_EQ(Sys_WindowSizes(1366, 768), (WindowSizes{1366, 768, 1368, 356, 200, 356}));
    EXPECT_EQ(Sys_WindowSizes(2560, 1080), (WindowSizes{2560, 1080, 2560, 475, 200, 476}));
    EXPECT_EQ(Sys_WindowSizes(1280, 1024), (WindowSizes{1280, 1024, 1280, 320, 256, 320}));
    EXPECT_EQ(Sys_WindowSizes(100, 0), WindowSizes{});
}

TEST(Compose, TheLayerIsStretchedOverTheFrame)
{
    std::minstd_rand random;
    for (const auto& [width, height] :
         {std::pair{320, 200}, {321, 201}, {1366, 768}, {3840, 200}, {333, 1500}, {5500, 3450}}) {
        Screen screen(width, height);
        for (uint8_t& pixel : screen.frame)
            pixel = random() >> 8;

        // Runs of rows that are empty, opaque only in the last column, or mixed.
        for (int y = 0; y < vid.layerheight; ++y) {
            uint8_t* row = &screen.layer[y * vid.layerrowbytes];
            // The kind changes after three rows, and the width shifts the phase, so the sizes
            // don't all begin with the same kind.
            const int kind = (y / 3 + width) % 3;
            if (kind == 1)
                row[vid.layerwidth - 1] = 7;
            for (int x = 0; kind == 2 && x < vid.layerwidth; ++x)
                row[x] = random() % 2 ? 255 : random() >> 8;
        }
        EXPECT_TRUE(screen.Composed() == screen.Expected()) << width << 'x' << height;
    }
}

TEST(Compose, TheDiscKeepsItsCornerAtAnySize)
{
    Pixels disc(size_t{24} * 24, 255);
    // The mark is at column 20 of row 5, away from both diagonals, so a swapped or mirrored disc
    // would miss the pixel tested below.
    disc[5 * 24 + 20] = 7;
    disc_overlays = {{640 - 24, 0, 24, 24, 640, 480, disc.data()}};
    const Pixels picture = Screen(1280, 800).Composed();
    // A disc pixel covers 4 by 4 window pixels, so 24 becomes 96 and the mark takes 16 of them.
    // Unlike in the layer, 255 is drawn here; the frame is zero, so the counted pixels all come
    // from the disc.
    EXPECT_EQ(std::ranges::count(picture, 255), 96 * 96 - 4 * 4);
    EXPECT_EQ(picture[5 * 4 * 1280 + (1280 - 96) + 20 * 4], 7);
    EXPECT_EQ(picture[1279], 255);

    const Pixels huge(size_t{700} * 700, 9);
    // This disc is larger than the window in both directions, so its edges have to be clipped.
    disc_overlays = {{0, 0, 700, 700, 700, 700, huge.data()}};
    EXPECT_GT(std::ranges::count(Screen(640, 480).Composed(), 9), 0);
}

TEST(Compose, ThereIsNoPictureWithoutVideoBuffers)
{
    ComposeScratch scratch;
    // The callback throws, so the refusal has to come before the window is asked for its pixels.
    EXPECT_FALSE(Sys_ComposePicture(
        scratch, [](const WindowSizes&) -> uint8_t* { throw std::logic_error("asked"); }));
}

} // namespace
