// The sky round the beacon: a sunset over the open sea, with far islands and the first stars.
#include "formats/palette.h"
#include "sample_game/levels/maps.h"
#include "sample_game/noise.h"
#include "sample_game/sample_game.h"

#include <algorithm>

namespace sample::levels {
namespace {

using namespace formats;

// Paints the six faces of the sky by sending a ray through each texel and asking SkyColor for a
// palette index. The colour depends on the ray's direction and on a dither, not on the face, so
// the picture carries on across the edges. SkyColor tests from near to far, and the first match
// wins: sea, islands, sun, then cloud and stars.
constexpr int SIZE = 512;

// The ray of a texel starts from `out`; image x grows along `right` and y along `down`.
struct Face {
    const char* suffix;
    Vec3 out;
    Vec3 right;
    Vec3 down;
};

constexpr Face FACES[] = {
    {"dn", {0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {"up", {0, 0, 1}, {0, -1, 0}, {1, 0, 0}},
    {"lf", {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},  {"rt", {1, 0, 0}, {0, -1, 0}, {0, 0, -1}},
    {"bk", {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},   {"ft", {0, -1, 0}, {-1, 0, 0}, {0, 0, -1}},
};

// `dither`, from -0.5 to 0.5, hides the steps between shades and between ramps.
uint8_t SkyColor(Vec3 ray, float dither)
{
    // The cosine of the angle to the sun, which holds only for a ray of length one.
    const float sunward = Dot(ray, BEACON_SUN) / Length(BEACON_SUN);
    const float glow = std::pow(std::max(sunward, 0.0f), 6.0f);
    const float grain = dither / 16;
    if (ray.z < 0) {
        // Dividing by z projects the ray onto a flat sea, so the swell gets finer towards the
        // horizon.
        const float swell = Noise(ray.x / ray.z * 9, ray.y / ray.z * 9) - 0.5f;
        const bool glitters = std::pow(glow, 14.0f) + swell > 0.75f;
        return glitters ? Shade(Ramp::Flame, 0.85f)
                        : Shade(Ramp::Blue, 0.37f + 0.1f * swell + grain);
    }
    if (ray.z <
        0.16f * (Noise(ray.x * 7 + 20, ray.y * 7) - 0.62f) + 0.008f * Noise(ray.x * 50, ray.y * 50))
        return Shade(Ramp::Violet, 0.3f + 0.15f * glow + grain);
    // A cosine of 0.9988 is about 2.8 degrees, the radius of the sun's disc.
    if (sunward > 0.9988f)
        return Shade(Ramp::Sand, 1);

    // From here on z is not negative, and the 0.12 keeps the divisor above zero at the horizon.
    const float u = ray.x / (ray.z + 0.12f), v = ray.y / (ray.z + 0.12f);
    const float cloud = 0.65f * Noise(u * 1.3f, v * 1.3f) + 0.25f * Noise(u * 4, v * 4) +
                        0.1f * Noise(u * 11, v * 11) - 0.58f;
    const float warmth =
        0.62f - 2.2f * ray.z + 0.75f * glow + std::max(cloud, 0.0f) * 7 + dither * 0.16f;
    if (warmth > 1.1f && glow + dither * 0.1f > 0.6f)
        return Shade(Ramp::Clay, 0.72f + 0.28f * glow * glow + grain);
    if (warmth > 0.3f)
        return Shade(Ramp::Rose, 0.52f + 0.28f * std::min(warmth, 1.2f) + grain);
    // Only dithers in the top 0.0012 of the range become stars, and only where no warmer shade was
    // returned above.
    if (ray.z > 0.4f && dither > 0.4988f)
        return Shade(Ramp::Slate, 0.95f);
    return Shade(Ramp::Violet, 0.58f + 0.2f * warmth + grain);
}

} // namespace

void AddSkyBox(Pack& pack)
{
    for (const Face& face : FACES) {
        const auto image = Paint<Rgba>(SIZE, SIZE, [&](int x, int y) {
            // Samples the middle of the texel, so the values run evenly from -0.998 to 0.998.
            const auto across = [](int texel) { return (float(texel) + 0.5f) * 2 / SIZE - 1; };
            Vec3 ray = face.out + face.right * across(x) + face.down * across(y);
            NormalizeVector(ray);
            const Rgb color = Palette()[SkyColor(ray, Hash(x, y) - 0.5f)];
            return Rgba{uint8_t(color.x), uint8_t(color.y), uint8_t(color.z)};
        });
        pack.Add(std::string("gfx/env/sunset") + face.suffix + ".tga",
                 WriteTarga(image, {.run_length = true}));
    }
}

} // namespace sample::levels
