// The console's background: the observatory at nightfall, dark enough to carry text.
#include "sample_game/noise.h"
#include "sample_game/pictures/relief.h"
#include "sample_game/sample_game.h"

#include <algorithm>

namespace sample::pictures {
namespace {

// Paints the picture pixel by pixel, Sky above the horizon row and Sea from it down, then lays the
// buildings and a brass strip over it. LAMP ties the parts together: the beam starts there, the
// sea mirrors it and the lantern is lit round it. The tower's corners are fixed numbers, so they
// must be moved along with it.
constexpr int WIDTH = 320;
constexpr int HEIGHT = 200;
constexpr int HORIZON = 172;
constexpr Point LAMP{290, 120}; // below the sliders of the options screen

// The picture is stretched sideways, which would tear any pattern but one of whole rows.
float RowDither(int y)
{
    // The offsets add up to zero, so the dither leaves the average brightness as it is.
    constexpr float OFFSETS[] = {-0.025f, 0.008f, -0.008f, 0.025f};
    return OFFSETS[y % 4];
}

uint8_t Sky(int x, int y)
{
    const float low = static_cast<float>(y) / HORIZON;
    if (Hash(x, y) > 0.996f + 0.005f * low)
        return formats::Shade(Ramp::Slate, 0.3f + 0.4f * Hash(y, x));

    const float along = LAMP.x - x;
    // The beam runs left from the lamp, rising one row in five and widening. At 100 columns away
    // its middle is row 100 and its half-width 9 rows.
    const float beam = 1 - std::abs(y - LAMP.y + along * 0.2f) / (2 + along * 0.07f);
    const float light = along > 0 ? std::clamp(2 * beam, 0.0f, 1.0f) * 0.2f / (1 + along / 50) : 0;
    const float glow = low * low * low * low;
    // Six times the offset reaches 0.15, which mixes the ramps row by row: violet first shows in
    // row 123, and row 148 is the last blue one.
    const float tint = glow + 6 * RowDither(y);
    const Ramp ramp = tint > 0.8f ? Ramp::Rose : tint > 0.4f ? Ramp::Violet : Ramp::Blue;
    return formats::Shade(ramp, 0.05f + 0.12f * low + 0.2f * glow + light + RowDither(y));
}

uint8_t Sea(int x, int y)
{
    const int below = y - HORIZON;
    // A run of 5 to 14 pixels shares one hash, the longer the nearer to the bottom, and y * 37
    // shifts the rows against each other.
    const float ripple = Hash((x + y * 37) / (5 + below / 3), y);
    if (y % 2 == 0 && below < 13 && std::abs(x - LAMP.x) < ripple * (3 + below / 3.0f))
        return formats::Shade(Ramp::Flame, 0.5f - below * 0.01f);
    if (ripple > 0.7f + below * 0.02f)
        return formats::Shade(Ramp::Violet, 0.3f - below * 0.005f);
    return formats::Shade(Ramp::Aqua, 0.15f - below * 0.005f + 0.07f * ripple);
}

void PaintObservatory(Image& image)
{
    constexpr Finish ROCK{Ramp::Slate, 0.08f, 0.08f, 0.05f, false};
    constexpr Finish STONE{Ramp::Slate, 0.2f, 0.14f, 0.1f, false};
    constexpr Finish COPPER{Ramp::Teal, 0.26f, 0.18f, 0.2f, false};
    const std::vector<Point> island{{222, 175}, {234, 169}, {244, 165}, {268, 167},
                                    {292, 163}, {308, 167}, {324, 176}};
    const Figure roof = Polygon({{284, 116}, {290, 109}, {296, 116}});
    // Later parts cover earlier ones: the dome hides the foot of the slanting tube, the walls hide
    // the dome's lower half, and the rock hides the foot of the walls.
    Emboss(image, {
                      {Stroke({{260, 148}, {246, 135}}, 3), {Ramp::Brass, 0.3f, 0.15f, 0, false}},
                      {Disc(263, 152, 13), COPPER},
                      {Slab(248, 152, 286, 170), STONE},
                      {Polygon({{285, 126}, {295, 126}, {298, 170}, {282, 170}}), STONE},
                      {Slab(282, 124, 298, 127) | roof, COPPER},
                      {Polygon(island), ROCK},
                      {Polygon({{196, 175}, {202, 167}, {207, 170}, {213, 175}}), ROCK},
                  });
    Kindle(image, Slab(LAMP.x - 3, LAMP.y - 4, LAMP.x + 3, LAMP.y + 4), Glow::Fire);
    for (const Point window : {Point{254, 157}, {262, 157}, {270, 157}, {289, 135}, {289, 149}})
        Kindle(image, Slab(window.x, window.y, window.x + 2, window.y + 4), Glow::Fire);
}

} // namespace

void AddConsoleArt(formats::Pack& pack)
{
    Image image = formats::Paint(WIDTH, HEIGHT,
                                 [](int x, int y) { return y < HORIZON ? Sky(x, y) : Sea(x, y); });
    PaintObservatory(image);
    Emboss(image, Slab(-4, HEIGHT - 2, WIDTH + 4, HEIGHT), {Ramp::Brass, 0.55f});
    pack.Add("gfx/conback.lmp", WritePicture(image));
}

} // namespace sample::pictures
