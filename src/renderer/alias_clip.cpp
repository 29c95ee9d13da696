// Only the near plane is cut in view space. The sides are cut on the screen, where the texture is
// mapped, so that a cut triangle looks like the rest of the whole one.
#include "renderer/alias_clip.h"

namespace {

// A cut adds one corner to a convex polygon. Rounding can bend it, and then a cut adds up to half
// as many as it had: 3, 4, 6, 9, 13, 19.
constexpr int MAX_CORNERS = 19;

template <typename Vertex>
struct Polygon {
    std::array<Vertex, MAX_CORNERS> corners;
    int count = 0;
};

// Keeps what lacks `side` in its outcode. `cut` is given the indices of an edge that crosses.
template <typename Vertex, typename Cut>
void R_AliasClipPolygonToPlane(const Polygon<Vertex>& in, Polygon<Vertex>& out, int side, Cut cut)
{
    out.count = 0;
    for (int i = 0, before = in.count - 1; i < in.count; before = i++) {
        if ((in.corners[before].outcode ^ in.corners[i].outcode) & side)
            out.corners[out.count++] = cut(before, i);
        if (!(in.corners[i].outcode & side))
            out.corners[out.count++] = in.corners[i];
    }
}

int Between(int64_t from, int64_t to, float fraction, float rounding)
{
    return ToInt(static_cast<float>(from) + static_cast<float>(to - from) * fraction + rounding);
}

template <typename Vertex>
Vertex ValuesBetween(const Vertex& from, const Vertex& to, float fraction, float rounding)
{
    Vertex result{};
    for (int i = 0; i < Vertex::VALUES; i++)
        result.values[i] = Between(from.values[i], to.values[i], fraction, rounding);
    return result;
}

template <typename Vertex>
void ClipToNearPlane(const Polygon<Vertex>& triangle, Polygon<Vertex>& out,
                     const std::array<Vec3, 3>& positions, float depth_scale)
{
    R_AliasClipPolygonToPlane(triangle, out, OUT_NEAR, [&](int from, int to) {
        // Both triangles of an edge must find the same point, so the cut starts in front.
        if (triangle.corners[from].outcode & OUT_NEAR)
            std::swap(from, to);
        const Vec3 edge = positions[to] - positions[from];
        const float fraction = (ALIAS_NEAR_Z - positions[from].z) / edge.z;
        const Vec3 point = positions[from] + edge * fraction;

        Vertex cut = ValuesBetween(triangle.corners[from], triangle.corners[to], fraction, 0);
        cut.Project({point.x, point.y, ALIAS_NEAR_Z}, depth_scale);
        return cut;
    });
}

template <typename Vertex>
void ClipToSide(const Polygon<Vertex>& in, Polygon<Vertex>& out, int side, int64_t border)
{
    const auto coordinate = side & (OUT_LEFT | OUT_RIGHT) ? &Vertex::u : &Vertex::v;
    R_AliasClipPolygonToPlane(in, out, side, [&](int a, int b) {
        // Likewise, this cut starts at the lower end.
        if (in.corners[a].v < in.corners[b].v)
            std::swap(a, b);
        const Vertex& from = in.corners[a];
        const Vertex& to = in.corners[b];
        const float fraction = static_cast<float>(border - from.*coordinate) /
                               static_cast<float>(int64_t{to.*coordinate} - from.*coordinate);

        constexpr float TO_NEAREST = 0.5f;
        Vertex cut = ValuesBetween(from, to, fraction, TO_NEAREST);
        cut.u = Between(from.u, to.u, fraction, TO_NEAREST);
        cut.v = Between(from.v, to.v, fraction, TO_NEAREST);
        cut.outcode = OutcodeOf(cut.u, cut.v);
        return cut;
    });
}

template <typename Vertex>
int SidesCrossed(const Polygon<Vertex>& polygon)
{
    int sides = 0;
    for (int i = 0; i < polygon.count; i++)
        sides |= polygon.corners[i].outcode;
    return sides;
}

} // namespace

template <typename Shader>
void R_AliasClipAndDrawTriangle(const AliasRasterizer<Shader>& raster,
                                const std::array<AliasVertex<Shader>, 3>& corners,
                                const std::array<Vec3, 3>& positions, float depth_scale)
{
    std::array<Polygon<AliasVertex<Shader>>, 2> buffers;
    auto* polygon = &buffers[0];
    auto* spare = &buffers[1];
    for (const auto& corner : corners)
        polygon->corners[polygon->count++] = corner;

    if (SidesCrossed(*polygon) & OUT_NEAR) {
        ClipToNearPlane(*polygon, *spare, positions, depth_scale);
        std::swap(polygon, spare);
    }

    const ViewDef& view = r_viewdef;
    const int crossed = SidesCrossed(*polygon);
    for (const auto& [side, border] :
         {std::pair(OUT_LEFT, view.rect.x), std::pair(OUT_RIGHT, view.rectright),
          std::pair(OUT_BOTTOM, view.rectbottom), std::pair(OUT_TOP, view.rect.y)}) {
        if (crossed & side) {
            ClipToSide(*polygon, *spare, side, border);
            std::swap(polygon, spare);
        }
    }

    auto& fan = polygon->corners;
    ScreenBox box;
    for (int i = 0; i < polygon->count; i++) {
        fan[i].ClampToView();
        box.Add(fan[i].u, fan[i].v);
    }
    if (polygon->count >= 3)
        box.NeedDepths();
    for (int i = 2; i < polygon->count; i++)
        raster.D_RasterizeTriangle(fan[0], fan[i - 1], fan[i]);
}

template void R_AliasClipAndDrawTriangle(const AliasRasterizer<GreyAliasShader>&,
                                         const std::array<AliasVertex<GreyAliasShader>, 3>&,
                                         const std::array<Vec3, 3>&, float);
template void R_AliasClipAndDrawTriangle(const AliasRasterizer<ColoredAliasShader>&,
                                         const std::array<AliasVertex<ColoredAliasShader>, 3>&,
                                         const std::array<Vec3, 3>&, float);
