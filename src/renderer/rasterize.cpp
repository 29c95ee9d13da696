// Chooses each surface's mip level and source, and works out how its texture lies on the screen.
#include "renderer/rasterize.h"

#include "models/palette.h"
#include "renderer/depths.h"
#include "renderer/frame.h"
#include "renderer/sky.h"
#include "renderer/surface_cache.h"
#include "renderer/turbulence.h"
#include "renderer/variables.h"
#include "scene/scene.h"

#include <algorithm>
#include <climits>

namespace {

// Behind everything, so that whatever is drawn later passes the depth test.
constexpr ScreenPlane FARTHEST_DEPTH{-0.9f, 0, 0};

// The least pixels per texel at which each of the sharper levels is used.
constexpr std::array<float, MIP_LEVELS - 1> MIP_THRESHOLDS = {1, 0.4f, 0.2f};

// The colours that r_drawflat gives the faces in turn: with more, they would lie closer together.
constexpr size_t FLAT_COLORS = 8;

int MipLevelOf(const SpanSurface& surface)
{
    const float scale =
        std::max(r_projscalex, r_projscaley) * surface.maxzi * surface.face->texinfo->mipscale;
    int level = 0;
    while (level < MIP_LEVELS - 1 && !(scale >= d_mipscale.value * MIP_THRESHOLDS[level]))
        level++;
    return std::max(level, ToInt(std::clamp(d_mipcap.value, 0.0f, MIP_LEVELS - 1.0f)));
}

// How one texture axis of a face lies on the screen, at a scale of texels.
struct AxisMapping {
    AxisMapping(const ModelView& view, const TextureAxis& axis, float scale)
        : over_z(D_ProjectAxis(ToViewSpace(axis.direction, view.axes), scale)),
          at_eye(ToInt(Dot(view.origin * scale, axis.direction) * TEXEL_ONE + 0.5)),
          offset(scale * TEXEL_ONE * axis.offset)
    {
    }

    // For coordinates that count from `first`. Like the drawers' sums it may wrap.
    int32_t Bias(int64_t first) const
    {
        return static_cast<int32_t>(ToInt64(static_cast<double>(at_eye - first) + offset));
    }

    ScreenPlane over_z;
    int64_t at_eye; // this and the next have TEXEL_BITS fraction bits
    float offset;
};

int64_t FixedTexels(int texels, int mip)
{
    return int64_t{texels} << (TEXEL_BITS - mip);
}

int32_t LastCoordinate(int extent, int mip)
{
    return static_cast<int32_t>(
        std::min(FixedTexels(extent, mip), FixedTexels(MAX_SOURCE_SIZE, 0)) - 1);
}

// `source` holds just the face's own texels, at level `mip`.
SpanSetup D_SurfaceGradients(const ModelView& view, const SpanSurface& surface, int mip,
                             const uint8_t* source)
{
    const MapSurface& face = *surface.face;
    const float scale = 1.0f / static_cast<float>(1 << mip);
    const AxisMapping s(view, face.texinfo->axes[0], scale);
    const AxisMapping t(view, face.texinfo->axes[1], scale);
    return {.source = source,
            .sourcewidth = face.extents[0] >> mip,
            .sz = s.over_z,
            .tz = t.over_z,
            .iz = surface.iz,
            .sbias = s.Bias(FixedTexels(face.texmins[0], mip)),
            .tbias = t.Bias(FixedTexels(face.texmins[1], mip)),
            .smax = LastCoordinate(face.extents[0], mip),
            .tmax = LastCoordinate(face.extents[1], mip)};
}

SpanSetup CachedSurfaceSetup(const ModelView& view, const SpanSurface& surface)
{
    const int mip = MipLevelOf(surface);
    const MapTexture& texture = R_TextureAnimation(*surface.face->texinfo->texture, view.entity);
    return D_SurfaceGradients(view, surface, mip,
                              D_BuildCachedSurface(*surface.face, texture, mip, view));
}

SpanSetup D_TurbulentGradients(const SpanSurface& surface, const AxisMapping& s,
                               const AxisMapping& t)
{
    const MapTexture& texture = *surface.face->texinfo->texture;
    return {.source = texture.Mip(0),
            .sourcewidth = texture.width,
            .sourceheight = texture.height,
            .sz = s.over_z,
            .tz = t.over_z,
            .iz = surface.iz,
            .sbias = s.Bias(-LIQUID_BIAS),
            .tbias = t.Bias(-LIQUID_BIAS),
            .smax = LIQUID_MAX,
            .tmax = LIQUID_MAX};
}

void DrawLiquid(const ModelView& view, const SpanSurface& surface)
{
    MapSurface& face = *surface.face;
    const AxisMapping s(view, face.texinfo->axes[0], 1);
    const AxisMapping t(view, face.texinfo->axes[1], 1);
    const SpanSetup setup = D_TurbulentGradients(surface, s, t);
    if (!face.samples) {
        D_WarpedSpans(surface.spans, setup);
        return;
    }
    const LiquidLight light{
        .samples = D_BuildListLightmap(face, *face.texinfo->texture, view),
        .columns = face.SamplesAlong(0),
        .rows = face.SamplesAlong(1),
        .bias = {s.Bias(FixedTexels(face.texmins[0], 0)), t.Bias(FixedTexels(face.texmins[1], 0))}};
    D_LitWarpedSpans(surface.spans, setup, light);
}

void DrawOpaque(const ModelView& view, const SpanSurface& surface)
{
    const Span* spans = surface.spans;
    if (surface.flags & SURFACE_SKY) {
        if (!r_skytexture)
            return;
        D_SkySpans(spans);
    } else if (surface.flags & SURFACE_SKYBOX) {
        const uint8_t* image = surface.face->texinfo->texture->Mip(0);
        D_TexturedSpans8(spans, D_SurfaceGradients(view, surface, 0, image));
    } else if (surface.flags & SURFACE_BACKGROUND) {
        D_FillSurfaceSpans(spans, static_cast<uint8_t>(ToInt(r_clearcolor.value)));
    } else if (surface.flags & SURFACE_TURBULENT) {
        DrawLiquid(view, surface);
    } else {
        D_TexturedSpans8(spans, CachedSurfaceSetup(view, surface));
    }
    const bool boundless = surface.flags & (SURFACE_SKYBOX | SURFACE_BACKGROUND);
    D_NoteDepths(spans, boundless ? FARTHEST_DEPTH : surface.iz);
}

void DrawFence(const ModelView& view, const SpanSurface& surface)
{
    D_FenceSpans(surface.spans, CachedSurfaceSetup(view, surface));
}

// A few entries of the palette, each as far in colour as can be from all those before it, so that
// any two of them differ as much as the palette allows.
struct FlatColors {
    std::array<uint8_t, FLAT_COLORS> entries{};
    size_t count = 0;
};

FlatColors ChooseFlatColors()
{
    FlatColors colors;
    std::array<int, PALETTE_COLORS> nearest; // squared, to the nearest entry chosen so far
    nearest.fill(INT_MAX);
    while (colors.count < FLAT_COLORS) {
        const auto farthest = std::ranges::max_element(nearest); // the first wins a tie
        if (*farthest == 0)
            break; // the palette holds no other colour
        const auto entry = static_cast<int>(farthest - nearest.begin());
        colors.entries[colors.count++] = static_cast<uint8_t>(entry);
        for (int other = 0; other < PALETTE_COLORS; other++) {
            nearest[other] =
                std::min(nearest[other], SquaredDistance(PaletteColor(entry), PaletteColor(other)));
        }
    }
    return colors;
}

// A face is known by its place in its model's file, and faces that come one after another there
// take different colours. They are often neighbours on the screen as well.
void DrawFlat(const SpanSurface& surface, const FlatColors& colors)
{
    uint8_t color = colors.entries[0]; // the background's
    if (surface.face) {
        const BrushModelData& model = surface.entity ? *surface.entity->model : *cl.worldmodel;
        const auto number = static_cast<size_t>(surface.face - model.surfaces.data());
        color = colors.entries[number % colors.count];
    }
    D_FillSurfaceSpans(surface.spans, color);
    D_NoteDepths(surface.spans, surface.iz);
}

void DrawPass(std::span<const SpanSurface> surfaces, bool fences)
{
    ModelView view = R_WorldView();
    for (const SpanSurface& surface : surfaces) {
        if (!surface.spans || surface.fence != fences)
            continue;
        if (surface.entity != view.entity) // an entity's surfaces follow one another
            view = surface.entity ? R_RotateViewForBrushEntity(*surface.entity) : R_WorldView();
        r_drawnsurfs++;
        (fences ? DrawFence : DrawOpaque)(view, surface);
    }
}

} // namespace

void D_RasterizeSurfaces(std::span<const SpanSurface> surfaces)
{
    if (r_drawflat.value != 0) {
        const FlatColors colors = ChooseFlatColors();
        for (const SpanSurface& surface : surfaces) {
            if (surface.spans)
                DrawFlat(surface, colors);
        }
        return;
    }
    // Fences are tested against the depths of all that is opaque.
    DrawPass(surfaces, false);
    DrawPass(surfaces, true);
}
