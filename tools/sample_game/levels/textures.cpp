// Stone, brass, water and sky. Every texture tiles.
#include "sample_game/levels/textures.h"

#include "formats/palette.h"
#include "sample_game/noise.h"

#include <algorithm>

namespace sample::levels {
namespace {

using namespace formats;

// From -0.5 to 0.5, with features `size` texels across, repeating every `period` texels.
float Mottle(int x, int y, int size, int period = 128)
{
    const auto at = [&](int dx, int dy) {
        return Noise(float(x + dx) / size, float(y + dy) / size);
    };
    const float u = float(x) / period, v = float(y) / period;
    // Blends four samples that lie one period apart. At x = 0 the result is the noise at `period`,
    // and as x nears `period` it becomes the noise at x itself, so the two edges meet.
    return std::lerp(std::lerp(at(period, period), at(0, period), u),
                     std::lerp(at(period, 0), at(0, 0), u), v) -
           0.5f;
}

float Grain(int x, int y)
{
    return 0.05f * (Hash(x, y) - 0.5f) + 0.1f * Mottle(x, y, 5) + 0.14f * Mottle(x, y, 19);
}

// The light on a raised block, at (u, v) inside it: a joint, then bright and dark bevels.
float Bevel(int u, int v, int width, int height)
{
    // The joint is tested first, so it also wins where it crosses a bevel.
    if (u == 0 || v == 0)
        return -0.2f;
    if (u == 1 || v == 1)
        return 0.08f;
    return u == width - 1 || v == height - 1 ? -0.08f : 0;
}

Image Masonry(Ramp stone, Ramp stain, float brightness, int width, int height, int stagger)
{
    return Paint(128, 128, [&](int x, int y) {
        // Each row is shifted by `stagger` more than the last. To tile vertically, the number of
        // rows times the stagger must be a multiple of 128, as in 8 rows of 16 or 4 rows of 32.
        const int along = (x + y / height * stagger) % 128;
        // The hash takes the block's column and row, so one tone covers a whole block, even one
        // that wraps round the edge.
        const float tone = 0.14f * (Hash(along / width + width, y / height) - 0.5f);
        const float bevel = Bevel(along % width, y % height, width, height);
        // Subtracting the bevel draws the stain into the joints: there the noise needs to pass
        // only 0.18 instead of 0.38.
        const bool stained = Mottle(x, y, 23) + 0.4f * Mottle(x, y, 4) - bevel > 0.38f;
        return Shade(stained ? stain : stone, brightness + tone + bevel + Grain(x, y));
    });
}

uint8_t Mosaic(int x, int y)
{
    // The sum of both distances gives diamonds: brass up to 6, teal to 27, a brass line to 30, and
    // sand in the corners.
    const int from_centre = std::abs(x % 64 - 32) + std::abs(y % 64 - 32);
    const float wear = Grain(x, y) + Bevel(x % 64, y % 64, 64, 64);
    if (from_centre < 7 || (from_centre > 27 && from_centre < 31))
        return Shade(Ramp::Brass, 0.62f + wear);
    return from_centre <= 27 ? Shade(Ramp::Teal, 0.45f + wear) : Shade(Ramp::Sand, 0.6f + wear);
}

uint8_t Planks(int x, int y)
{
    // Stretching y by 8 squeezes the noise into streaks along the plank, and the wrap at 128 keeps
    // it in range. The hash gives each plank its own tone.
    const float figure = 0.1f * Mottle(x, y * 8 % 128, 14) + 0.12f * (Hash(y / 16, 3) - 0.5f);
    // Each plank's end joint is 48 texels on from the last; eight planks make 384, three whole
    // widths, so the pattern still tiles.
    return Shade(Ramp::Clay, 0.44f + figure + Bevel((x + y / 16 * 48) % 128, y % 16, 128, 16));
}

uint8_t Plate(int x, int y)
{
    const int u = x % 32, v = y % 32;
    // The remainder is zero at 5 and at 27, which gives a rivet in each corner, equally far from
    // both edges.
    const int rivet_u = u % 22 - 5, rivet_v = v % 22 - 5;
    // A limit of 2 takes in the diagonal neighbours, so a rivet is 3 by 3 texels, brightest at the
    // upper left.
    if (rivet_u * rivet_u + rivet_v * rivet_v <= 2)
        return Shade(Ramp::Brass, 0.7f - 0.16f * float(rivet_u + rivet_v));
    const float sheen = 0.52f - 0.004f * float(u + v - 32) + Bevel(u, v, 32, 32) + Grain(x, y) / 2;
    return Shade(Mottle(x, y, 11) > 0.3f ? Ramp::Teal : Ramp::Brass, sheen);
}

// A wave between two rails, sixteen texels high.
uint8_t Frieze(int x, int y)
{
    // Even rows are bright and odd ones dark, so each rail looks rounded.
    if (y < 2 || y > 13)
        return Shade(Ramp::Brass, y % 2 ? 0.45f : 0.75f);
    const float off = float(y) - 7.5f - 3 * Wave(float(x) / 32);
    return std::abs(off) < 1.4f ? Shade(Ramp::Brass, 0.68f - 0.1f * off)
                                : Shade(Ramp::Teal, (off < 0 ? 0.24f : 0.42f) + Grain(x, y));
}

uint8_t Fluting(int x, int y)
{
    return Shade(Ramp::Sand,
                 0.62f + 0.06f * Wave(float(x) / 8) + Grain(x, y) / 2 + (y % 64 == 0 ? -0.2f : 0));
}

uint8_t Rock(int x, int y)
{
    // A thin dark line follows wherever the broad noise passes through zero, like the edge of a
    // layer.
    const float strata = std::abs(Mottle(x, y, 26)) < 0.018f ? -0.1f : 0.2f * Mottle(x, y, 10);
    return Shade(Ramp::Slate, 0.42f + strata + Grain(x, y));
}

struct Polar {
    float radius;
    float angle;

    Polar(int x, int y, float centre)
        : radius(std::hypot(float(x) - centre, float(y) - centre)),
          angle(std::atan2(float(y) - centre, float(x) - centre))
    {
    }
};

// A ship's wheel on riveted plates.
uint8_t Door(int x, int y)
{
    // 63.5 lies between the two middle texels of 128, which keeps the wheel symmetrical.
    const Polar at(x, y, 63.5f);
    if (at.radius < 7)
        return Shade(Glow::Cyan, 1 - at.radius / 8);
    if (at.radius > 46)
        return Plate(x, y);
    // The sine is zero at eight angles, one for each spoke. Multiplying by the radius keeps the
    // spokes about equally wide, some 2 texels to either side, instead of spreading like wedges.
    const bool metal =
        at.radius < 12 || at.radius > 38 || std::abs(std::sin(at.angle * 4)) * at.radius < 9;
    return metal ? Shade(Ramp::Brass, 0.7f + 0.15f * std::cos(at.angle + 2.3f))
                 : Shade(Ramp::Teal, 0.3f + Grain(x, y));
}

Image Dial(float needle)
{
    return Paint(64, 64, [&](int x, int y) {
        const Polar at(x, y, 31.5f);
        if (at.radius > 27)
            return Plate(x, y);
        if (at.radius > 23)
            return Shade(Ramp::Brass, 0.65f + 0.25f * std::cos(at.angle + 2.3f));
        // The sine times the radius is the distance from the needle's line, and the cosine drops
        // the half that points the other way.
        if (at.radius < 19 && std::cos(at.angle - needle) > 0 &&
            std::abs(std::sin(at.angle - needle)) * at.radius < 1.3f)
            return Shade(Glow::Fire, 0.7f);
        // The sine of six times the angle is zero at twelve places, so there are twelve ticks.
        const bool tick = at.radius > 18 && std::abs(std::sin(at.angle * 6)) < 0.25f;
        return tick ? Shade(Glow::Cyan, 0.6f) : Shade(Ramp::Teal, 0.14f);
    });
}

uint8_t Grate(int x, int y)
{
    // x - y can be as low as -63, and the remainder of a negative number is negative in C++.
    // Adding 64, a multiple of 16, avoids that without moving the bars.
    const int rising = (x + y) % 16, falling = (x - y + 64) % 16;
    if (y % 32 < 3)
        return Shade(Ramp::Brass, 0.75f - 0.15f * float(y % 32));
    return std::min(rising, falling) < 3
               ? Shade(Ramp::Brass, 0.66f - 0.12f * float(std::min(rising, falling)))
               : CLEAR_INDEX;
}

// Leaded glass with the sunset behind it.
uint8_t Window(int x, int y)
{
    const bool lead = (x + y) % 16 == 0 || (x - y + 128) % 16 == 0 || x % 32 == 0;
    // The same two diagonals that draw the lead number the panes, so each pane has one colour.
    const float pane = Hash((x + y) / 16, (x - y + 128) / 16);
    if (lead)
        return Shade(Ramp::Brass, 0.2f);
    return pane > 0.82f ? Shade(Glow::Cyan, 0.4f)
                        : Shade(Glow::Fire, 0.3f + float(y) / 300 + 0.3f * pane);
}

// From 0 to 1, brightest along a net of ripples.
float Ripple(int x, int y)
{
    // Positive only where the noise is within 1/9 of zero, which traces thin lines; squaring
    // sharpens them.
    const float net = std::max(1 - 9 * std::abs(Mottle(x, y, 13, 64)), 0.0f);
    return 0.3f + 0.45f * net * net + 0.5f * Mottle(x, y, 21, 64);
}

// Clouds with gaps on the left, and on the right the sky behind them.
uint8_t Dusk(int x, int y)
{
    // Both halves repeat every 128 texels, since each is a layer that has to tile by itself.
    const int u = x % 128;
    const float cloud = Mottle(u, y, 24) + 0.45f * Mottle(u, y, 9) + 0.15f * Mottle(u, y, 4);
    // Mirrored, so that the sky does not repeat the shapes of the clouds before it.
    if (x >= 128)
        return Shade(Ramp::Violet, 0.6f + 0.2f * Mottle(127 - u, y, 33) + 0.04f * Hash(u, y));
    return cloud < 0.07f ? BLACK_INDEX : Shade(Ramp::Rose, 0.64f + cloud * 0.8f);
}

} // namespace

std::map<std::string, Image> LevelTextures()
{
    // Quake reads meaning from the first character of a name: an asterisk marks a liquid, a brace
    // a texture with holes, and a plus a frame of an animation.
    std::map<std::string, Image> textures{
        {"ashlar", Masonry(Ramp::Sand, Ramp::Sage, 0.56f, 32, 16, 16)},
        {"seastone", Masonry(Ramp::Teal, Ramp::Sage, 0.46f, 64, 32, 32)},
        {"flags", Masonry(Ramp::Slate, Ramp::Sage, 0.52f, 32, 32, 0)},
        {"coping", Masonry(Ramp::Sand, Ramp::Sand, 0.66f, 64, 32, 0)},
        {"mosaic", Paint(128, 128, Mosaic)},
        {"planks", Paint(128, 128, Planks)},
        {"brass", Paint(128, 128, Plate)},
        {"frieze", Paint(128, 16, Frieze)},
        {"column", Paint(128, 128, Fluting)},
        {"rock", Paint(128, 128, Rock)},
        {"door", Paint(128, 128, Door)},
        {"window", Paint(64, 128, Window)},
        {"{grate", Paint(64, 64, Grate)},
        {"lens",
         Paint(16, 16, [](int, int y) { return Shade(Glow::Cyan, 1 - float(y % 8) / 12); })},
        {"*water",
         Paint(64, 64, [](int x, int y) { return Shade(Ramp::Aqua, 0.3f + 0.5f * Ripple(x, y)); })},
        {"*sea",
         Paint(64, 64,
               [](int x, int y) { return Shade(Ramp::Blue, 0.24f + 0.34f * Ripple(x, y)); })},
        {"*gate", Paint(64, 64, [](int x, int y) { return Shade(Glow::Cyan, Ripple(x, y)); })},
        {"sky_dusk", Paint(256, 128, Dusk)},
    };
    constexpr int DIAL_FRAMES = 8;
    // The frames are named +0dial to +7dial. Each turns the needle by 45 degrees, so the step from
    // the last back to the first is the same as the others.
    for (int frame = 0; frame < DIAL_FRAMES; frame++)
        textures['+' + std::to_string(frame) + "dial"] = Dial(TURN * float(frame) / DIAL_FRAMES);
    return textures;
}

} // namespace sample::levels
