// The two layers are composed into one image whenever the front one has moved by a whole texel.
#include "renderer/sky.h"

#include "core/console.h"
#include "renderer/segments.h"
#include "renderer/target.h"
#include "renderer/video.h"
#include "renderer/view.h"
#include "scene/scene.h"

#include <optional>

namespace {

// Draws the sky by following rays from the eye to a flattened dome, exactly at the ends of
// segments of up to 32 pixels and linearly between. R_InitSky splits the level's texture into two
// layers. D_SkySpans turns the time into a drift, has R_MakeSky lay the shifted front over the
// back, and walks the spans through the composed image. The drift enters both the shift and the
// texture coordinates, so the front moves twice as fast as the back.
constexpr int SKY_SIZE = 128;
constexpr int SKY_MASK = SKY_SIZE - 1;
constexpr int SEGMENT_SHIFT = 5;

constexpr float SKY_RATE = 8;      // texels per second
// At SKY_RATE this spans 4096 texels, 32 whole images, so the drift restarts without a jump.
constexpr double SKY_PERIOD = 512; // seconds; keeps the drift small enough for single precision

constexpr float DOME_DISTANCE = 4096;
constexpr float DOME_FLATTENING = 3;
constexpr float DOME_RADIUS = 378; // texels

using SkyImage = std::array<std::array<uint8_t, SKY_SIZE>, SKY_SIZE>;

struct LayeredSky {
    SkyImage front{};
    SkyImage back{};
    SkyImage composed{};
    std::optional<int> composed_shift;
};

LayeredSky sky;

void R_MakeSky(int shift)
{
    // R_InitSky empties composed_shift, so a new texture is composed even at an unchanged shift.
    if (sky.composed_shift == shift)
        return;
    sky.composed_shift = shift;
    for (int y = 0; y < SKY_SIZE; y++) {
        for (int x = 0; x < SKY_SIZE; x++) {
            const uint8_t cloud = sky.front[(y + shift) & SKY_MASK][(x + shift) & SKY_MASK];
            sky.composed[y][x] = cloud != 0 ? cloud : sky.back[y][x];
        }
    }
}

TexCoord D_SkyScreenToTex(int u, int v, float drift)
{
    const auto size = static_cast<float>(std::max(r_viewdef.rect.width, r_viewdef.rect.height));
    // A pixel half of size from the centre goes as far sideways as forward: 2 * 4096 * 160 / 320 =
    // 4096.
    const float across = 2 * DOME_DISTANCE * static_cast<float>(u - (vid.width >> 1)) / size;
    const float upward = 2 * DOME_DISTANCE * static_cast<float>((vid.height >> 1) - v) / size;

    Vec3 ray =
        r_viewaxes.right * across + r_viewaxes.forward * DOME_DISTANCE + r_viewaxes.up * upward;
    // Stretching z before normalizing shrinks x and y for rays that climb, which flattens the
    // dome.
    ray.z *= DOME_FLATTENING;
    NormalizeVector(ray);
    return {ToInt((ray.x * DOME_RADIUS + drift) * TEXEL_ONE),
            ToInt((ray.y * DOME_RADIUS + drift) * TEXEL_ONE)};
}

struct SkyWalk {
    int u;
    int v;
    float drift;

    void Advance(int pixels) { u += pixels; }
    // The limit can be ignored, since the masks in the drawing loop wrap every coordinate,
    // negative ones too.
    TexCoord Here(int32_t /*least*/) const { return D_SkyScreenToTex(u, v, drift); }
};

} // namespace

void R_InitSky(const MapTexture& texture)
{
    r_skytexture = true;
    sky = {};
    // The copies below rely on rows of exactly 256 texels. Any other size leaves both layers
    // zeroed.
    if (texture.width != 2 * SKY_SIZE || texture.height != SKY_SIZE) {
        Con_Printf("R_InitSky: %ix%i instead of 256x128\n", texture.width, texture.height);
        return;
    }
    for (int y = 0; y < SKY_SIZE; y++) {
        const uint8_t* row = texture.Mip(0) + y * texture.width;
        std::copy_n(row, SKY_SIZE, sky.front[y].begin());
        std::copy_n(row + SKY_SIZE, SKY_SIZE, sky.back[y].begin());
    }
}

void D_SkySpans(const Span* spans)
{
    const float drift = static_cast<float>(std::fmod(cl.time, SKY_PERIOD)) * SKY_RATE;
    R_MakeSky(ToInt(drift) & SKY_MASK);

    ForEachSpan(spans, [drift](const Span& span) {
        uint8_t* dest = D_PixelAt(span.u, span.v);
        const auto draw = [&dest](int length, TexCoord start, TexCoord step) {
#pragma GCC unroll 8
            for (int i = 0; i < length; i++) {
                const TexCoord texel = (start + step * i) >> TEXEL_BITS;
                *dest++ = sky.composed[texel.t & SKY_MASK][texel.s & SKY_MASK];
            }
        };
        ForEachSegment<SEGMENT_SHIFT>(span.count, SkyWalk{span.u, span.v, drift}, draw);
    });
}
