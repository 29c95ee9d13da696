// Steps the light styles, marks the faces in reach of dynamic lights, and samples light maps.
#include "renderer/light.h"

#include "renderer/frame.h"
#include "renderer/model_view.h"
#include "renderer/render.h"
#include "scene/scene.h"

#include <algorithm>
#include <optional>

namespace {

// Turns the letters of the light styles into brightness values, stamps the faces that dynamic
// lights may reach, and reads light maps to find the light at a point. The point queries multiply
// samples by r_lightstylevalues, so the styles have to be stepped first for a query to see the
// current brightness. Both the stamping and the queries descend a model's node tree by distance to
// each plane, but the stamping writes to faces and the queries only read them.
constexpr int STYLE_STEPS_PER_SECOND = 10;
constexpr int BRIGHTNESS_PER_LETTER = 22; // 'm' is a little above normal
constexpr float FLOOR_SEARCH_DEPTH = 2048;
constexpr int FULL_LIGHT = 255;

std::span<MapSurface> FacesOf(const BrushModelData& model, const MapNode& node)
{
    return model.surfaces.subspan(node.firstsurface, node.numsurfaces);
}

void FlagFace(MapSurface& face, size_t light, int frame)
{
    // The first light to reach a face in a frame drops the bits left from an older one, so no pass
    // is needed to clear all faces.
    if (face.lightframe != frame) {
        face.lightframe = frame;
        face.lightbits.clear();
    }
    // Light 37 is bit 5 of word 1. The words grow on demand, so the number of lights has no fixed
    // limit here.
    const size_t word = light / LIGHTS_PER_WORD;
    if (word >= face.lightbits.size())
        face.lightbits.resize(word + 1);
    face.lightbits[word] |= 1U << light % LIGHTS_PER_WORD;
}

// `origin` is the light's, in the model's space.
void R_FlagSurfacesForLight(const BrushModelData& model, size_t index, Vec3 origin,
                            const MapCell* cell, int frame)
{
    const float radius = cl_dynamic_lights[index].radius;
    while (!cell->IsLeaf()) {
        const MapNode& node = cell->AsNode();
        const float distance = PlaneDistance(*node.plane, origin);
        // A sphere wholly in front of the plane can only reach the front child. One wholly behind
        // falls through to the back child, and one that touches the plane flags the node's faces
        // and visits both.
        if (distance > radius) {
            cell = node.children[0];
            continue;
        }
        if (distance >= -radius) {
            for (MapSurface& face : FacesOf(model, node))
                FlagFace(face, index, frame);
            R_FlagSurfacesForLight(model, index, origin, node.children[0], frame);
        }
        cell = node.children[1];
    }
}

template <size_t CHANNELS>
using Levels = std::array<int, CHANNELS>;

// The light of the face's sample at or before a point; nothing when the point is off its light map.
template <size_t CHANNELS>
std::optional<Levels<CHANNELS>> SampleFace(const MapSurface& face, Vec3 point)
{
    std::array<size_t, 2> sample{};
    for (int axis = 0; axis < 2; axis++) {
        const int64_t texel =
            int64_t{ToInt(face.texinfo->axes[axis].TexelAt(point))} - face.texmins[axis];
        // Tested before the division, which would round a texel of -1 to sample 0. A texel equal
        // to the extent still counts as on the face.
        if (texel < 0 || texel > face.extents[axis])
            return std::nullopt;
        sample[axis] = texel / LIGHT_SAMPLE_SPACING;
    }

    Levels<CHANNELS> levels{};
    const uint8_t* samples = CHANNELS == 1 ? face.samples : face.rgbsamples;
    const size_t columns = face.SamplesAlong(0);
    const size_t rows = face.SamplesAlong(1);
    // A face without samples yields zero levels, which still count as a hit and end the trace in
    // darkness.
    for (int slot = 0; samples && slot < MAX_SURFACE_STYLES && face.styles[slot] != NO_STYLE;
         slot++) {
        // The maps of the styles lie one after another, row by row. With 4 columns and 3 rows,
        // slot 1 at column 2 of row 1 is sample (1 * 3 + 1) * 4 + 2 = 18, times CHANNELS for the
        // byte.
        const size_t first = ((slot * rows + sample[1]) * columns + sample[0]) * CHANNELS;
        for (size_t channel = 0; channel < CHANNELS; channel++)
            levels[channel] += samples[first + channel] * r_lightstylevalues[face.styles[slot]];
    }
    for (int& level : levels)
        level >>= 8; // takes NORMAL_BRIGHTNESS out again
    return levels;
}

// The light where the segment first meets a lit face. A negative first level means that it met
// none.
template <size_t CHANNELS>
Levels<CHANNELS> R_TraceLightLevel(const MapCell& cell, Vec3 start, Vec3 end)
{
    if (cell.IsLeaf())
        return {-1};

    const MapNode& node = cell.AsNode();
    const float front = PlaneDistance(*node.plane, start);
    const float back = PlaneDistance(*node.plane, end);
    const int side = front < 0 ? 1 : 0;
    // The whole segment lies on one side, so this node's faces cannot be met.
    if ((front < 0) == (back < 0))
        return R_TraceLightLevel<CHANNELS>(*node.children[side], start, end);

    // The ends have different signs, so the divisor is never zero. With front 30 and back -10 the
    // crossing lies at 30 / 40, three quarters of the way.
    const Vec3 middle = start + (end - start) * (front / (front - back));
    // The half next to the start goes first, then the faces on this plane, then the far half, so
    // that the first face met decides the light.
    const auto nearer = R_TraceLightLevel<CHANNELS>(*node.children[side], start, middle);
    if (nearer[0] >= 0)
        return nearer;

    for (const MapSurface& face : FacesOf(*cl.worldmodel, node)) {
        if (face.flags & SURFACE_TILED)
            continue;
        if (const auto levels = SampleFace<CHANNELS>(face, middle))
            return *levels;
    }
    return R_TraceLightLevel<CHANNELS>(*node.children[1 - side], middle, end);
}

template <size_t CHANNELS>
Levels<CHANNELS> LightAtPoint(Vec3 point, ByteSpan lighting)
{
    Levels<CHANNELS> levels;
    // A level without light data is shown fully lit.
    if (lighting.empty()) {
        levels.fill(FULL_LIGHT);
        return levels;
    }
    levels =
        R_TraceLightLevel<CHANNELS>(R_WorldRoot(), point, point - Vec3{0, 0, FLOOR_SEARCH_DEPTH});
    // Also turns the -1 of a trace that met nothing into a usable level, as SetUpLight keeps
    // ambientlight at zero or above.
    for (int& level : levels)
        level = std::max(level, r_viewdef.ambientlight);
    return levels;
}

} // namespace

void R_StepLightStyles()
{
    const auto step = static_cast<uint32_t>(ToInt(cl.time * STYLE_STEPS_PER_SECOND));
    for (size_t style = 0; style < cl_lightstyles.size(); style++) {
        const std::string& letters = cl_lightstyles[style].map;
        // Letters count up from 'a', which is dark; 'm' gives 12 * 22 = 264. At time 1.5 the step
        // is 15, so a string of four letters shows its last, 15 % 4 = 3.
        r_lightstylevalues[style] =
            letters.empty() ? NORMAL_BRIGHTNESS
                            : (letters[step % letters.size()] - 'a') * BRIGHTNESS_PER_LETTER;
    }
}

void R_FlagSurfacesForLights(const ModelView& view, int frame)
{
    const BrushModelData& model = *view.model;
    if (model.nodes.empty())
        return;
    // The tree starts at the node that hull 0 names, which need not be the first in the array.
    const MapNode& root = model.nodes[model.hulls[0].firstclipnode];
    for (size_t index = 0; index < cl_dynamic_lights.size(); index++) {
        const DynamicLight& light = cl_dynamic_lights[index];
        if (light.die >= cl.time && light.radius != 0)
            R_FlagSurfacesForLight(model, index, view.FromWorld(light.origin), &root, frame);
    }
}

void R_MarkDynamicLights()
{
    // R_SetupFrame advances r_framenumber, so marks made ahead of it must carry the number it is
    // about to set.
    const int coming_frame = r_framenumber + 1;
    if (cl.worldmodel)
        R_FlagSurfacesForLights(ModelView{.model = cl.worldmodel}, coming_frame);
}

int R_LightLevelAtPoint(Vec3 point)
{
    return LightAtPoint<1>(point, cl.worldmodel->lighting)[0];
}

LightColor R_ColoredLightAtPoint(Vec3 point)
{
    return LightAtPoint<3>(point, cl.worldmodel->rgblighting);
}
