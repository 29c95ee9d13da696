// The 2D primitives, the pictures that they are given, and the busy disc.
#include "ui/interface.h"

#include "core/filesystem.h"
#include "formats/image.h"
#include "renderer/video.h"
#include "ui/disc.h"
#include "ui/draw.h"

#include <climits>

using testing::HasSubstr;

namespace {

using Draw = Interface;

constexpr uint8_t UNTOUCHED = 254;

// The span covers whole rows with their padding, so a write beyond the right edge shows up as
// well.
ByteSpan FrameBytes()
{
    return {vid.buffer, static_cast<size_t>(vid.rowbytes * vid.height)};
}

void Wipe()
{
    std::fill_n(vid.buffer, vid.rowbytes * vid.height, UNTOUCHED);
}

TEST_F(Draw, CharactersAreClippedAtAllFourEdges)
{
    Boot();
    Resize(322, 201); // rows with padding
    Wipe();
    // Only the low eight bits of the code choose the character, so this has to look like a plain
    // W.
    Draw_Character(100, 100, 'W' + 256);
    ASSERT_TRUE(ShowsText(Buffer::Frame, 100, 100, "W"));
    const Bytes whole(FrameBytes().begin(), FrameBytes().end());

    // At -8 a character lies just outside and at -3 five of its columns or rows remain. At 319 of
    // 322 and 198 of 201 three remain. The extreme values would overflow if 8 were added to them
    // as int.
    for (const int left : {INT_MIN, -8, -3, 50, 319, 322, INT_MAX}) {
        for (const int top : {INT_MIN, -8, -3, 50, 198, 201, INT_MAX}) {
            Bytes expected(whole.size(), UNTOUCHED);
            for (int i = 0; i < 64; i++) {
                // The sum is made in 64 bits, since INT_MAX + 7 does not fit an int.
                const int64_t x = int64_t{left} + i % 8;
                const int64_t y = int64_t{top} + i / 8;
                if (x >= 0 && x < vid.width && y >= 0 && y < vid.height)
                    expected[y * vid.rowbytes + x] =
                        whole[(100 + i / 8) * vid.rowbytes + 100 + i % 8];
            }
            Wipe();
            Draw_Character(left, top, 'W');
            EXPECT_TRUE(AsText(FrameBytes()) == AsText(expected)) << left << ", " << top;
        }
    }
}

TEST_F(Draw, PicturesMustFitAndLeaveTheirClearPixelsOut)
{
    Boot();
    const uint8_t pixels[] = {1, 255, 2, 0};
    const Picture picture{2, 2, pixels};
    Wipe();
    // 318 + 2 and 198 + 2 reach exactly the edges of the 320 by 200 frame, so this is the last
    // place that fits.
    Draw_TransPic(318, 198, picture);
    EXPECT_TRUE(ShowsPicture(Buffer::Frame, 318, 198, picture));
    // This is the upper right pixel of the picture, whose 255 is clear. The 0 below it is a colour
    // and gets drawn.
    EXPECT_EQ(vid.buffer[198 * 320 + 319], UNTOUCHED);

    EXPECT_EQ(FatalErrorOf([&] { Draw_TransPic(319, 0, picture); }),
              "Draw_TransPic: bad coordinates");
    // INT_MAX + 2 must not wrap to a small number that passes the check.
    EXPECT_EQ(FatalErrorOf([&] { Draw_TransPicOnConsole(0, INT_MAX, picture); }),
              "Draw_TransPicOnConsole: bad coordinates");
    EXPECT_EQ(FatalErrorOf([&] { Draw_TransPicTranslateOnConsole(-1, 0, picture, {}); }),
              "Draw_TransPicTranslateOnConsole: bad coordinates");
}

TEST_F(Draw, DamagedPicturesAreRefusedByName)
{
    Boot();
    EXPECT_EQ(FatalErrorOf([] { Draw_CachePic("gfx/none.lmp"); }),
              "Draw_CachePic: failed to load gfx/none.lmp");

    using Size = std::array<int32_t, 2>;
    // Some sizes look right once multiplied: -2 by -2 gives 4, and 65536 by 65536 wraps to 0 in 32
    // bits. 3 by 3 needs 9 pixels where only 8 follow.
    for (const Size size : {Size{0, 4}, {4, -1}, {-2, -2}, {3, 3}, {65536, 65536}}) {
        Bytes file;
        Append(file, size);
        file.resize(file.size() + 8);
        dir.Write("kx1/bad.lmp", file);
        EXPECT_THAT(FatalErrorOf([] { Draw_CachePic("bad.lmp"); }),
                    HasSubstr("bad.lmp is damaged"));
    }
}

TEST_F(Draw, TileAndFadePatternsStartAtTheFramesCorner)
{
    Boot();
    Resize(333, 211);
    const Picture tile = Draw_PicFromWad("backtile");
    Wipe();
    Draw_TileClear(37, vid.width, INT_MAX);
    Draw_FadeScreen();
    for (int y = 0; y < vid.height; y++) {
        for (int x = 0; x < vid.width; x++) {
            const int lit = y < 37 ? UNTOUCHED : tile.Row(y % tile.height)[x % tile.width];
            // The fade keeps one pixel in four and blackens the rest: x 0, 4, 8 on even lines and
            // 2, 6, 10 on odd ones.
            ASSERT_EQ(vid.buffer[y * vid.rowbytes + x], (x + 2 * y) % 4 == 0 ? lit : 0);
        }
    }
}

TEST_F(Draw, BusyDiscIsSharedAndSurvivesAResize)
{
    Boot();
    Draw_BeginDisc();
    Draw_BeginDisc();
    ASSERT_EQ(disc_overlays.size(), 1u);
    EXPECT_EQ(disc_overlays[0].x, 296);
    Resize(640, 480);
    COM_LoadFile("vorak.rc");
    EXPECT_EQ(disc_overlays.size(), 1u);
    // Begins do not add up: one end removes the disc after two of them, and a further end has to
    // be harmless.
    Draw_EndDisc();
    EXPECT_TRUE(disc_overlays.empty());
    Draw_EndDisc();
}

class ConsolePicture : public Interface, public testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(ConsolePicture, OfAnySizeIsStretchedAndCarriesTheVersion)
{
    const int width = GetParam().first;
    const int height = GetParam().second;
    // Numbers the quarters 1 to 4, left to right and then top to bottom. A 1 by 1 picture is all
    // 1.
    const auto quarter = [&](int x, int y) { return 1 + (2 * x >= width) + 2 * (2 * y >= height); };
    dir.Write("mod/gfx/conback.lmp", WritePicture(formats::Paint(width, height, quarter)));
    Boot({"-game", "mod"});

    Draw_ConsoleBackground(120);
    EXPECT_EQ(vid.layerbuffer[0], quarter(0, 0));
    EXPECT_EQ(vid.layerbuffer[119 * 320 + 319], quarter(width - 1, height - 1));
    if (width < 320 || height < 200)
        return;

    // The stamp is the sheet's colours plus 96. Shrunk back with the picture, it lies in the cells
    // of its 15 characters give or take a pixel, from the first to the last.
    constexpr int LEFT = 320 - 11 - 8 * 15;
    // LEFT is 189 and TOP is 106, so the cells span x 189 to 308 and y 106 to 113. The bounds
    // below allow one pixel more on each side.
    constexpr int TOP = 120 - 14;
    // The starting values are the wrong way round on purpose: without any ink, both checks after
    // the loop fail.
    int ink_left = 320;
    int ink_right = 0;
    for (int y = 0; y < 120; y++) {
        for (int x = 0; x < 320; x++) {
            // The picture itself uses only 1 to 4, so anything from 96 up belongs to the stamp.
            if (vid.layerbuffer[y * 320 + x] < 96)
                continue;
            EXPECT_TRUE(y >= TOP - 1 && y <= TOP + 8 && x >= LEFT - 1 && x <= LEFT + 8 * 15)
                << x << ", " << y;
            ink_left = std::min(ink_left, x);
            ink_right = std::max(ink_right, x);
        }
    }
    // The first character must leave ink by x 197 and the last one at 301 or beyond, so a stamp
    // cut short at either end is noticed.
    EXPECT_LE(ink_left, LEFT + 8);
    EXPECT_GE(ink_right, LEFT + 8 * 14);
    if (width % 320 != 0 || height % 200 != 0)
        return;

    // And exactly so when the picture is a whole multiple of the layer.
    for (uint8_t& pixel : std::span(vid.layerbuffer, 320 * 120))
        pixel -= 96;
    EXPECT_TRUE(ShowsText(Buffer::Layer, LEFT, TOP, "(WinVorak) 1.09"));
}

INSTANTIATE_TEST_SUITE_P(Draw, ConsolePicture,
                         testing::Values(std::pair{320, 200}, std::pair{640, 400}, std::pair{1, 1},
                                         std::pair{639, 399}, std::pair{362, 200},
                                         std::pair{400, 250}));

} // namespace
