// The palette's ramps, and the light levels derived from them.
#include "formats/palette.h"

#include <algorithm>

namespace formats {
namespace {

// Computes the 256 colours from a few gradients and derives the light table from them. Shade turns
// a ramp or glow and a brightness into an index, and Palette places the ramp colours through that
// same function, so the two agree on the direction of each ramp. NearestIndex searches the
// finished palette, and WriteColormap uses it to find a darkened or brightened colour again.
// Palette and colormap are each built once, on first use.
constexpr int RAMP_LENGTH = 16;
constexpr int FIRST_FALLING_RAMP = 8; // from here on the engine expects the brightest shade first
constexpr int LIGHT_LEVELS = 64;
constexpr int NEUTRAL_LEVEL = 32;

struct Gradient {
    Rgb dark;
    Rgb middle;
    Rgb bright;

    // The parabola through the three colours.
    Rgb At(float t) const
    {
        // The weights are 1, 0, 0 at t = 0, then 0, 1, 0 at t = 0.5 and 0, 0, 1 at t = 1, so the
        // curve meets each given colour exactly.
        const Rgb color = dark * ((1 - t) * (1 - 2 * t)) + middle * (4 * t * (1 - t)) +
                          bright * (t * (2 * t - 1));
        // The curve can dip below its darkest point.
        const auto level = [](float value) { return std::clamp(std::round(value), 0.0f, 255.0f); };
        return {level(color.x), level(color.y), level(color.z)};
    }
};

// Shade and Palette use a Ramp's number as the row, so the order must follow that enum. 14 rows of
// 16 fill indices 0 to 223, right up to FIRST_GLOW_INDEX.
constexpr Gradient RAMPS[] = {
    {{0, 0, 0}, {104, 105, 108}, {244, 244, 240}},   // Grey
    {{15, 12, 10}, {126, 106, 78}, {252, 232, 190}}, // Sand
    {{6, 12, 15}, {52, 98, 102}, {160, 220, 212}},   // Teal
    {{2, 15, 23}, {14, 112, 132}, {120, 240, 240}},  // Aqua
    {{22, 6, 6}, {146, 46, 36}, {255, 142, 116}},    // Coral
    {{19, 12, 3}, {140, 100, 32}, {255, 226, 124}},  // Brass
    {{30, 10, 3}, {190, 88, 22}, {255, 208, 92}},    // Flame
    {{16, 9, 7}, {122, 80, 52}, {255, 194, 138}},    // Clay
    {{8, 10, 17}, {72, 86, 112}, {186, 204, 232}},   // Slate
    {{13, 9, 23}, {86, 68, 124}, {204, 178, 236}},   // Violet
    {{20, 11, 15}, {142, 88, 98}, {255, 190, 172}},  // Rose
    {{7, 14, 7}, {62, 106, 54}, {176, 222, 132}},    // Moss
    {{11, 13, 11}, {90, 104, 86}, {212, 224, 192}},  // Sage
    {{4, 8, 25}, {36, 66, 130}, {128, 178, 250}},    // Blue
};

struct GlowRange {
    int first;
    int length;
    Gradient gradient;
};

// The order must follow Glow. The ranges join without gaps from 224 to 254 and leave 255 to
// CLEAR_INDEX. A length must be at least 2, because Palette divides by length - 1.
constexpr GlowRange GLOWS[] = {
    {224, 8, {{168, 48, 12}, {248, 152, 40}, {255, 244, 176}}},  // Fire
    {232, 8, {{16, 100, 140}, {64, 204, 224}, {208, 255, 252}}}, // Cyan
    {240, 4, {{136, 16, 16}, {224, 48, 36}, {255, 128, 104}}},   // Red
    {244, 4, {{24, 128, 64}, {80, 212, 112}, {184, 255, 184}}},  // Green
    {248, 4, {{96, 52, 176}, {164, 112, 236}, {228, 196, 255}}}, // Violet
    {252, 3, {{255, 232, 200}, {255, 246, 228}, {255, 255, 255}}},
};

int Step(float brightness, int length)
{
    // The added half picks the nearest step: brightness 0.5 in a ramp of 16 gives 7.5 + 0.5 = 8.
    return ToInt(std::clamp(brightness, 0.0f, 1.0f) * (length - 1) + 0.5f);
}

// The eye forgives a wrong brightness sooner than a wrong hue.
float Difference(Rgb a, Rgb b)
{
    const Rgb error = a - b;
    const float brightness = error.x + error.y + error.z;
    // An error of 10 in all three channels costs 300 - 900 / 5 = 120, while 10 and -10 in two
    // channels cost the full 200. The result cannot be negative, as the squared sum is at most
    // three times the sum of squares.
    return Dot(error, error) - brightness * brightness / 5;
}

} // namespace

uint8_t Shade(Ramp ramp, float brightness)
{
    const int row = static_cast<int>(ramp);
    const int step = Step(brightness, RAMP_LENGTH);
    // Full brightness is index 31 in Sand, row 1, but 128 in Slate, row 8, where the ramp runs
    // backwards.
    return row * RAMP_LENGTH + (row < FIRST_FALLING_RAMP ? step : RAMP_LENGTH - 1 - step);
}

uint8_t Shade(Glow glow, float brightness)
{
    const GlowRange& range = GLOWS[static_cast<int>(glow)];
    return range.first + Step(brightness, range.length);
}

const std::array<Rgb, 256>& Palette()
{
    static const std::array<Rgb, 256> palette = [] {
        // The ramps, the glows and the clear colour together must set all 256 entries.
        std::array<Rgb, 256> colors;
        for (int row = 0; row < std::ssize(RAMPS); row++) {
            for (int step = 0; step < RAMP_LENGTH; step++) {
                const float brightness = step / (RAMP_LENGTH - 1.0f);
                colors[Shade(static_cast<Ramp>(row), brightness)] = RAMPS[row].At(brightness);
            }
        }
        for (const GlowRange& range : GLOWS) {
            for (int step = 0; step < range.length; step++)
                colors[range.first + step] = range.gradient.At(step / (range.length - 1.0f));
        }
        colors[CLEAR_INDEX] = {255, 0, 255}; // loud, should it ever show
        return colors;
    }();
    return palette;
}

uint8_t NearestIndex(Rgb color)
{
    const auto& palette = Palette();
    int nearest = 0;
    float least = INFINITY;
    // Glowing colours and the clear one are left out, so a lit surface cannot start to glow. On a
    // tie the lower index wins.
    for (int index = 0; index < FIRST_GLOW_INDEX; index++) {
        if (const float difference = Difference(color, palette[index]); difference < least) {
            least = difference;
            nearest = index;
        }
    }
    return nearest;
}

Bytes WritePalette()
{
    Bytes file;
    for (const Rgb color : Palette()) {
        // Gradient::At has already rounded and clamped the channels, so they fit a byte.
        for (int channel = 0; channel < 3; channel++)
            file.push_back(ToInt(color[channel]));
    }
    return file;
}

Bytes WriteColormap()
{
    // Filling the table takes 64 * 224 searches through 224 colours, so it is kept and later calls
    // return a copy.
    static const Bytes colormap = [] {
        Bytes rows;
        for (int level = 0; level < LIGHT_LEVELS; level++) {
            // Level 0 gives 63 / 31, a little over 2, level 32 gives 31 / 31 = 1, and level 63
            // gives 0.
            const float scale = (LIGHT_LEVELS - 1.0f - level) / (LIGHT_LEVELS - 1 - NEUTRAL_LEVEL);
            for (int index = 0; index < 256; index++) {
                Rgb color = Palette()[index] * scale;
                // Without the cap, a brightened colour would be matched by an excess that no
                // palette entry can have.
                for (int channel = 0; channel < 3; channel++)
                    color[channel] = std::min(color[channel], 255.0f);
                // Glowing colours keep their own index at every level, and so does the clear one.
                rows.push_back(index < FIRST_GLOW_INDEX ? NearestIndex(color) : index);
            }
        }
        return rows;
    }();
    return colormap;
}

} // namespace formats
