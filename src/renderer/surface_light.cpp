// Light is summed in 1/256 of a sample's unit, and then brought into the drawers' range.
#include "renderer/surface_light.h"

#include "renderer/frame.h"
#include "renderer/light.h"
#include "renderer/model_view.h"
#include "renderer/variables.h"
#include "scene/scene.h"

#include <algorithm>

namespace {

// The sum that counts as full light: a sample of 255 at normal brightness. Grey light is measured
// down from it.
constexpr int32_t FULL_SUM = 255 * NORMAL_BRIGHTNESS;
constexpr float SATURATED_SUM = 1 << 29; // far beyond white, and two of them cannot overflow

// Both lower limits leave room for the block drawers' steps, which round down.
constexpr int32_t LEAST_DARKNESS = 64;
constexpr int32_t MOST_DARKNESS = FULL_SUM >> 2;
constexpr int32_t LEAST_BRIGHTNESS = 255;
constexpr int32_t MOST_BRIGHTNESS = 65535;

// In whole texels.
float SampleDistance(float from, int sample)
{
    return std::abs(std::trunc(from - static_cast<float>(sample * LIGHT_SAMPLE_SPACING)));
}

// Dynamic lights are white, and fade along an octagon that stands in for a circle.
// `origin` is the source's, in the space of the face's model.
template <int CHANNELS>
SampleRect AddDynamicLight(const MapSurface& face, const DynamicLight& source, Vec3 origin,
                           int32_t* light)
{
    // The height is signed, so the light works from either side of the plane. What is left of the
    // radius falls linearly with it: radius 300 at height -100 leaves 200, and a minlight of 50
    // then gives a reach of 150.
    const float height = PlaneDistance(*face.plane, origin);
    const float radius = source.radius - std::abs(height);
    if (radius < source.minlight)
        return {};
    const float reach = radius - source.minlight;

    const Vec3 impact = origin - face.plane->normal * height;
    const float s = face.texinfo->axes[0].TexelAt(impact) - static_cast<float>(face.texmins[0]);
    const float t = face.texinfo->axes[1].TexelAt(impact) - static_cast<float>(face.texmins[1]);
    const int columns = face.SamplesAlong(0);

    SampleRect reached;
    // `light` moves on by a row even when the inner loop does not run, so it stays in step with
    // `row`.
    for (int row = 0; row < face.SamplesAlong(1); row++, light += columns * CHANNELS) {
        const float down = SampleDistance(t, row);
        for (int column = 0; column < columns && down < reach; column++) {
            const float across = SampleDistance(s, column);
            // The longer side plus half the shorter, cut to whole texels: 30 and 15 give 37.
            const float distance = std::max(across, down) + std::trunc(std::min(across, down) / 2);
            // Written as a negation, this also skips a distance that is not a number.
            if (!(distance < reach))
                continue;
            // The gain is measured from `radius`, not `reach`, so light stops at the edge with
            // about minlight left instead of fading to nothing. The clamp comes before the
            // conversion, which keeps a huge radius within an int.
            const int32_t gain =
                ToInt(std::clamp((radius - distance) * NORMAL_BRIGHTNESS, 0.0f, SATURATED_SUM));
            for (int32_t& sum : std::span(light + column * CHANNELS, CHANNELS))
                sum = std::min(sum + gain, static_cast<int32_t>(SATURATED_SUM));
            reached = reached | SampleRect{column, row, column, row};
        }
    }
    return reached;
}

template <int CHANNELS>
SampleRect R_AddDynamicLights(const MapSurface& face, const ModelView& view, int32_t* light)
{
    // Lights without a bit in the face's words are ignored, and bits beyond the current lights are
    // not read.
    const size_t count =
        std::min(cl_dynamic_lights.size(), face.lightbits.size() * LIGHTS_PER_WORD);
    SampleRect reached;
    for (size_t i = 0; i < count; i++) {
        if (face.lightbits[i / LIGHTS_PER_WORD] >> i % LIGHTS_PER_WORD & 1) {
            const DynamicLight& source = cl_dynamic_lights[i];
            reached = reached |
                      AddDynamicLight<CHANNELS>(face, source, view.FromWorld(source.origin), light);
        }
    }
    return reached;
}

// `samples` runs on from one style's map to the next, so `light` must have exactly the face's
// number of samples times CHANNELS. Any other size would read the second style from the wrong
// place.
template <int CHANNELS>
SampleRect SumLight(const MapSurface& face, const uint8_t* samples, std::span<int32_t> light,
                    const ModelView& view)
{
    std::fill(light.begin(), light.end(), r_viewdef.ambientbase);
    for (const uint8_t style : face.styles) {
        // The first NO_STYLE ends the list. A face without samples still gets ambient and dynamic
        // light.
        if (!samples || style == NO_STYLE)
            break;
        const int brightness = r_lightstylevalues[style];
        for (int32_t& sum : light)
            sum += *samples++ * brightness;
    }
    // The face's lightbits count only if they were marked in this frame.
    if (face.lightframe != r_framenumber)
        return {};
    return R_AddDynamicLights<CHANNELS>(face, view, light.data());
}

} // namespace

SampleRect R_BuildLightMap(const MapSurface& face, std::span<int32_t> light, const ModelView& view)
{
    if (r_fullbright.value != 0 || cl.worldmodel->lighting.empty()) {
        std::fill(light.begin(), light.end(), 0);
        return {};
    }
    const SampleRect dynamic = SumLight<1>(face, face.samples, light, view);
    // Turns brightness into darkness: a sum of 0 gives MOST_DARKNESS, while FULL_SUM or more gives
    // 0 or less and is raised to LEAST_DARKNESS.
    for (int32_t& value : light)
        value = std::clamp((FULL_SUM - value) >> 2, LEAST_DARKNESS, MOST_DARKNESS);
    return dynamic;
}

SampleRect R_BuildLightMapColored(const MapSurface& face, std::span<int32_t> light,
                                  const ModelView& view)
{
    if (r_fullbright.value != 0 || cl.worldmodel->rgblighting.empty()) {
        std::fill(light.begin(), light.end(), MOST_BRIGHTNESS);
        return {};
    }
    const SampleRect dynamic = SumLight<COLOR_CHANNELS>(face, face.rgbsamples, light, view);
    // Channels stay brightnesses and are cut one by one, so an overbright colour drifts towards
    // white.
    for (int32_t& value : light)
        value = std::clamp(value, LEAST_BRIGHTNESS, MOST_BRIGHTNESS);
    return dynamic;
}
