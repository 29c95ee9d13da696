// The console's background: the observatory at nightfall, dark enough to carry text.
#include "sample_game/relief.h"
#include "sample_game/sample_game.h"

#include <algorithm>

namespace sample {
namespace {

using namespace relief;
using formats::Rgb;

constexpr int WIDTH = 320;
constexpr int HEIGHT = 200;
constexpr int HORIZON = 152;
// Sky aims the beam from here, Sea places the reflection under it and PaintObservatory lights the
// lantern, but the tower around it has coordinates of its own.
constexpr Point LAMP{286, 84};

// From 0 to 1, without a visible pattern.
float Speckle(uint32_t x, uint32_t y)
{
    // The unsigned products are meant to wrap. The upper half of the bits is kept, so the result
    // stays below 1.
    uint32_t bits = (x * 7349 + y * 91283) * 0x9E3779B1;
    bits = (bits ^ bits >> 15) * 0x9E3779B1;
    return (bits >> 16) / 65536.0f;
}

// The picture is stretched sideways, which would tear any pattern but one of whole rows.
float RowDither(int y)
{
    // The offsets add up to 0, so the average brightness stays as it was.
    constexpr float OFFSETS[] = {-0.025f, 0.008f, -0.008f, 0.025f};
    return OFFSETS[y % 4];
}

uint8_t Sky(int x, int y)
{
    const float low = static_cast<float>(y) / HORIZON;
    // Stars thin out downwards: the threshold reaches 1 at four fifths of the way to the horizon,
    // where none are left. Swapping x and y draws a separate brightness, as the first number is
    // nearly the same for every star.
    if (Speckle(x, y) > 0.996f + 0.005f * low)
        return formats::Shade(Ramp::Slate, 0.3f + 0.4f * Speckle(y, x));

    // Distance to the left of the lamp. The beam climbs and widens that way: 100 pixels out it is
    // centred 13 rows higher, reaches 9 rows to either side and has a third of its strength.
    const float along = LAMP.x - x;
    const float beam = 1 - std::abs(y - LAMP.y + along * 0.13f) / (2 + along * 0.07f);
    const float light = along > 0 ? std::clamp(2 * beam, 0.0f, 1.0f) * 0.2f / (1 + along / 50) : 0;
    const float glow = low * low * low * low;
    // The larger dither mixes rows of neighbouring ramps where the hue changes, instead of leaving
    // a hard edge.
    const float tint = glow + 6 * RowDither(y);
    const Ramp ramp = tint > 0.8f ? Ramp::Rose : tint > 0.4f ? Ramp::Violet : Ramp::Blue;
    return formats::Shade(ramp, 0.05f + 0.12f * low + 0.2f * glow + light + RowDither(y));
}

uint8_t Sea(int x, int y)
{
    const int below = y - HORIZON;
    // The integer division gives runs of pixels one value, from 5 wide at the horizon to 20 at the
    // bottom, so waves look larger when nearer. The y * 37 shifts the breaks from row to row.
    const float ripple = Speckle((x + y * 37) / (5 + below / 3), y);
    // The lamp's reflection: broken streaks on even rows that spread with distance below the
    // horizon, up to 13 pixels to either side at 30 rows.
    if (y % 2 == 0 && below < 32 && std::abs(x - LAMP.x) < ripple * (3 + below / 3.0f))
        return formats::Shade(Ramp::Flame, 0.5f - below * 0.01f);
    // Crests grow rarer downwards and end 25 rows below the horizon, where the threshold reaches
    // 1.
    if (ripple > 0.7f + below * 0.012f)
        return formats::Shade(Ramp::Violet, 0.3f - below * 0.005f);
    return formats::Shade(Ramp::Aqua, 0.15f - below * 0.003f + 0.07f * ripple);
}

void PaintObservatory(Image& image)
{
    constexpr Finish ROCK{Ramp::Slate, 0.08f, 0.08f, 0.05f, false};
    constexpr Finish STONE{Ramp::Slate, 0.2f, 0.14f, 0.1f, false};
    constexpr Finish COPPER{Ramp::Teal, 0.26f, 0.18f, 0.2f, false};
    Emboss(image, {
                      {Stroke({{250, 122}, {232, 105}}, 4), {Ramp::Brass, 0.3f, 0.15f, 0, false}},
                      {Disc(254, 127, 16), COPPER},
                      {Slab(236, 127, 280, 148), STONE},
                      {Polygon({{280, 91}, {292, 91}, {296, 148}, {276, 148}}), STONE},
                      {Slab(277, 89, 295, 92) | Polygon({{279, 79}, {286, 71}, {293, 79}}), COPPER},
                      {Polygon({{208, 156},
                                {222, 148},
                                {234, 143},
                                {262, 145},
                                {290, 141},
                                {306, 146},
                                {324, 157}}),
                       ROCK},
                      {Polygon({{176, 155}, {183, 146}, {189, 149}, {196, 155}}), ROCK},
                  });
    // Fills the gap between the eaves at row 79 and the gallery at row 89, so it has to move with
    // those shapes.
    Kindle(image, Slab(LAMP.x - 4, LAMP.y - 5, LAMP.x + 4, LAMP.y + 5), Glow::Fire);
    for (const Point window : {Point{243, 133}, {253, 133}, {263, 133}, {285, 104}, {285, 122}})
        Kindle(image, Slab(window.x, window.y, window.x + 2, window.y + 4), Glow::Fire);
}

} // namespace

void AddConsoleArt(formats::Pack& pack)
{
    // Rows from HORIZON down go to Sea, which therefore never sees a negative `below`.
    Image image = formats::Paint(WIDTH, HEIGHT,
                                 [](int x, int y) { return y < HORIZON ? Sky(x, y) : Sea(x, y); });
    PaintObservatory(image);
    // A brass strip along the bottom edge, drawn wider than the picture so that its ends fall
    // outside.
    Emboss(image, Slab(-4, HEIGHT - 2, WIDTH + 4, HEIGHT), {Ramp::Brass, 0.55f});
    pack.Add("gfx/conback.lmp", WritePicture(image));
}

} // namespace sample
