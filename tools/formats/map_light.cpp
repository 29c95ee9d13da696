// Light maps, by tracing rays from every sample to the lights, the sun and the sky.
#include "formats/map_stages.h"
#include "formats/parallel.h"

#include <algorithm>

namespace formats {
namespace {

constexpr size_t MOST_STYLES = 4;
constexpr double LIFT = 0.5; // rays start this far off their surface
constexpr double FAR_AWAY = 1 << 16;
constexpr double CORNER_SHADE = 80;  // walls nearer than this take ambient light away
constexpr double WRAP_AROUND = 0.35; // share of a light that does not depend on its angle
constexpr int TAPS = 4;              // points averaged into a sample, which softens shadows
constexpr int RAYS_PER_TAP = 8;
// The offsets add up to zero on both axes, so the average stays centred on its sample.
constexpr double TAP_OFFSETS[TAPS][2] = {{-2, -6}, {6, -2}, {2, 6}, {-6, 2}}; // texels

struct Hit {
    // Infinity means that the ray met nothing solid.
    double distance = INFINITY;
    int node = 0;
};

// The first solid along a ray, within `far`.
Hit Cast(const Tree& tree, Point from, Point direction, double far, int index = 0, Hit entry = {0})
{
    // `entry` is where the ray came into the current part of space, and through which node. If the
    // ray is on one side of the plane at both `entry` and `far`, only that child matters.
    // Otherwise the near child is searched first, up to the crossing, so the first hit found is
    // the nearest. From a height of 10 with a slope of -0.5, the crossing is at 20.
    while (!tree[index].IsLeaf()) {
        const Node& node = tree[index];
        const double height = node.plane.Distance(from), slope = Dot(node.plane.normal, direction);
        const bool behind = height + slope * entry.distance < 0;
        if (behind == (height + slope * far < 0)) {
            index = node.children[behind];
            continue;
        }
        // The slope cannot be zero here, because the two ends of the ray lie on different sides.
        const double crossing = -height / slope;
        const Hit hit = Cast(tree, from, direction, crossing, node.children[behind], entry);
        if (hit.distance <= far)
            return hit;
        entry = {crossing, index};
        index = node.children[!behind];
    }
    // A ray that starts in solid gives distance 0 and node 0.
    return tree[index].IsOpenLeaf() ? Hit{} : entry;
}

bool Reaches(const Tree& tree, Point from, Point to)
{
    const double distance = Length(to - from);
    // Equal points are answered first because they give no direction to scale to a unit.
    return distance == 0 || Cast(tree, from, Unit(to - from), distance).distance > distance;
}

// The point of a polygon's area that is nearest to a point of its plane.
Point NearestOn(const Polygon& polygon, Point normal, Point p)
{
    Point nearest = p, from = polygon.back();
    double least = INFINITY;
    for (const Point to : polygon) {
        const Point edge = to - from;
        // Only edges that have the point on their outer side are measured; a point inside passes
        // none of these tests and comes back unchanged. This needs a convex polygon wound to suit
        // `normal`. An edge of no length never passes, which keeps the division below from
        // dividing by zero.
        if (Dot(Cross(normal, edge), p - from) > 0) {
            const Point foot =
                from + edge * std::clamp(Dot(p - from, edge) / Dot(edge, edge), 0.0, 1.0);
            if (const double distance = Length(p - foot); distance < least) {
                least = distance;
                nearest = foot;
            }
        }
        from = to;
    }
    return nearest;
}

// The hit names the node whose plane the ray crossed into solid, so only that node's faces are
// searched. A miss lies infinitely far off, near no face, and counts as no sky.
bool EndsInSky(const Tree& tree, Point from, Point direction, Hit hit)
{
    const Node& node = tree[hit.node];
    const Point p = from + direction * hit.distance;
    return std::any_of(node.faces.begin(), node.faces.end(), [&](const Face& face) {
        const Point normal = node.plane.normal * (face.flipped ? -1 : 1);
        return face.IsSky() && Length(NearestOn(face.polygon, normal, p) - p) < LIFT;
    });
}

// Spread over the half space before a surface, denser where light counts for more.
std::vector<Point> Hemisphere(Point normal)
{
    constexpr int COUNT = TAPS * RAYS_PER_TAP;
    constexpr double GOLDEN_ANGLE = 2.399963229728653;
    // The axis after the major one is never parallel to the normal, so the cross product cannot
    // vanish.
    const Point right = Unit(Cross(normal, AxisVector((MajorAxis(normal) + 1) % 3)));
    const Point up = Cross(normal, right);
    std::vector<Point> directions;
    for (int i = 0; i < COUNT; i++) {
        // The sideways part is the root of `spread` and the part along the normal the root of the
        // rest, so every direction has length 1. The first of the 32 rises 0.99 along the normal
        // and the last 0.13. As rays crowd round the normal, Diffuse must not weigh them by angle
        // again.
        const double spread = (i + 0.5) / COUNT, angle = i * GOLDEN_ANGLE;
        directions.push_back((right * std::cos(angle) + up * std::sin(angle)) * std::sqrt(spread) +
                             normal * std::sqrt(1 - spread));
    }
    return directions;
}

class SurfaceLighter {
public:
    SurfaceLighter(const Map& map, const Tree& world, const Surface& surface, Point origin)
        : daylight_(map.daylight), world_(world), surface_(surface), origin_(origin),
          // Both sides of a liquid show the light that falls on it from outside.
          normal_(surface.face.back == Fill::Air ? -surface.normal : surface.normal),
          rays_(Hemisphere(normal_))
    {
        // Faces are relative to their model's origin and lights to the world, so the origin is
        // taken off the light. Lights out of reach, or not in front of the lit side, are dropped
        // here once instead of at every sample.
        const Bounds bounds = BoundsOf(surface.face.polygon).Grown(TEXELS_PER_SAMPLE);
        for (const Light& light : map.lights) {
            const Point at = Widen(light.origin) - origin;
            if (bounds.Grown(light.reach).Touches({at, at}) &&
                Dot(at - surface.face.polygon[0], normal_) > 0)
                lights_.push_back(&light);
        }
    }

    // The light of each style that reaches the surface, on the grid that the engine will assume.
    std::map<int, std::vector<Vec3>> Gather(std::span<const Vec3> vertices) const
    {
        const auto [left, right] = SampleRange(vertices, 0);
        const auto [top, bottom] = SampleRange(vertices, 1);
        const int width = right - left + 1, count = width * (bottom - top + 1);
        // Style 0 is there even without lights, because sun, sky and ambient light are added to
        // it. Lights that share a style share one grid and add up.
        std::map<int, std::vector<Vec3>> styles{{0, std::vector<Vec3>(count)}};
        for (const Light* light : lights_)
            styles[light->style].resize(count);

        for (int sample = 0; sample < count; sample++) {
            // Samples run row by row. In a grid 6 wide, sample 8 is the third column of the second
            // row.
            const int column = left + sample % width, row = top + sample / width;
            for (int tap = 0; tap < TAPS; tap++) {
                const Point p = RayStart(column * TEXELS_PER_SAMPLE + TAP_OFFSETS[tap][0],
                                         row * TEXELS_PER_SAMPLE + TAP_OFFSETS[tap][1]);
                styles[0][sample] += (Sunlight(p) + Diffuse(p, tap)) * (1.0f / TAPS);
                for (const Light* light : lights_)
                    styles[light->style][sample] += Direct(p, *light) * (1.0f / TAPS);
            }
        }
        return styles;
    }

private:
    // Rounding outwards makes the grid enclose the face: edges at 0.6 and 4.4 samples give 0 to 5,
    // six samples. The mesh's own vertices are measured, in float, because a slightly different
    // value near a whole sample would change the size of the grid.
    std::pair<int, int> SampleRange(std::span<const Vec3> vertices, int axis) const
    {
        float least = INFINITY, most = -INFINITY;
        for (const int corner : surface_.corners) {
            const float texel = surface_.projection.At(axis, vertices[corner]);
            least = std::min(least, texel);
            most = std::max(most, texel);
        }
        return {ToInt(std::floor(least / TEXELS_PER_SAMPLE)),
                ToInt(std::ceil(most / TEXELS_PER_SAMPLE))};
    }

    // The grid reaches past the face. Where it runs on into the open, neighbours get the same
    // light and no seam shows; where it runs into a wall, the face's own border stands in.
    Point RayStart(double s, double t) const
    {
        const Polygon& polygon = surface_.face.polygon;
        const Projection& projection = surface_.projection;
        const Point a = Widen(projection.axes[0]), b = Widen(projection.axes[1]);
        const Point n = surface_.normal;
        // The point where three planes meet: texture coordinate s, texture coordinate t, and the
        // face itself. The divisor is zero if the face's plane runs along the direction of
        // projection.
        const Point p =
            (Cross(b, n) * (s - projection.offsets[0]) + Cross(n, a) * (t - projection.offsets[1]) +
             Cross(a, b) * Dot(n, polygon[0])) *
            (1 / Dot(a, Cross(b, n)));

        const Point shift = origin_ + normal_ * LIFT;
        // The winding of the polygon goes with the surface's normal, so `n` is used here even when
        // the light is gathered on the other side.
        const Point border = NearestOn(polygon, n, p), inward = Middle(polygon) - border;
        // This moves up to LIFT from the border towards the middle, so that the start does not lie
        // in an adjoining wall. With the middle 10 away the factor is 0.05; nearer than LIFT it is
        // 1, which lands on the middle and avoids dividing by zero.
        const Point safe = border + inward * (LIFT / std::max(LIFT, Length(inward))) + shift;
        return Reaches(world_, safe, p + shift) ? p + shift : safe;
    }

    // A light straight ahead counts in full, one at 60 degrees 0.35 + 0.65 * 0.5 = 0.675, and one
    // level with the surface or behind it nothing.
    float Incidence(Point direction) const
    {
        const double cosine = Dot(direction, normal_);
        return cosine > 0 ? WRAP_AROUND + (1 - WRAP_AROUND) * cosine : 0;
    }

    Vec3 Direct(Point p, const Light& light) const
    {
        const Point offset = Widen(light.origin) - p;
        // The fade is linear: at 150 from a light with reach 600 and brightness 200, 150 is left
        // before the angle counts. Testing this first saves a ray for lights too far away.
        const float nearness = 1 - Length(offset) / light.reach;
        if (nearness <= 0 || !Reaches(world_, p, p + offset))
            return {};
        return light.color * (light.brightness * nearness * Incidence(Unit(offset)));
    }

    Vec3 Sunlight(Point p) const
    {
        const Point direction = Unit(Widen(daylight_.toward_sun));
        // The cheap tests come first, so a face turned away from the sun casts no ray.
        if (daylight_.sun == Vec3{} || Incidence(direction) == 0 ||
            !EndsInSky(world_, p, direction, Cast(world_, p, direction, FAR_AWAY)))
            return {};
        return daylight_.sun * Incidence(direction);
    }

    Vec3 Diffuse(Point p, int tap) const
    {
        Vec3 sum;
        const bool has_sky = daylight_.sky != Vec3{};
        if (!has_sky && daylight_.ambient == Vec3{})
            return sum;
        // Each tap takes every fourth ray from its own start, so the four taps together use all 32
        // directions once.
        for (size_t ray = tap; ray < rays_.size(); ray += TAPS) {
            // Without a sky only nearby walls matter, so the rays can be short.
            const Hit hit = Cast(world_, p, rays_[ray], has_sky ? FAR_AWAY : CORNER_SHADE);
            if (has_sky && EndsInSky(world_, p, rays_[ray], hit))
                sum += daylight_.sky + daylight_.ambient;
            else
                sum += daylight_.ambient * std::min(1.0, 0.2 + hit.distance / CORNER_SHADE);
        }
        return sum * (1.0f / RAYS_PER_TAP);
    }

    const Daylight& daylight_;
    const Tree& world_;
    const Surface& surface_;
    Point origin_;
    // This must stay declared before `rays_`, which is built from it; members are initialized in
    // the order of their declaration.
    Point normal_;
    std::vector<Point> rays_;
    std::vector<const Light*> lights_;
};

// Style 0 always stays, so that a dark face has samples too.
std::vector<LightMap> Strongest(const std::map<int, std::vector<Vec3>>& styles)
{
    std::multimap<float, int, std::greater<>> ranking;
    for (const auto& [style, samples] : styles) {
        // The infinite peak puts style 0 first in the ranking, so three places are left for the
        // others. Those that stay below 1 everywhere are dropped even when there is room.
        float peak = style == 0 ? INFINITY : 0;
        for (const Vec3 sample : samples)
            peak = std::max({peak, sample.x, sample.y, sample.z});
        ranking.emplace(peak, style);
    }
    std::vector<LightMap> maps;
    for (const auto& [peak, style] : ranking) {
        if (peak >= 1 && maps.size() < MOST_STYLES)
            maps.push_back({style, styles.at(style)});
    }
    return maps;
}

} // namespace

std::vector<std::vector<LightMap>> TraceLight(const Map& map, const Tree& world, const Mesh& mesh,
                                              Point origin)
{
    std::vector<std::vector<LightMap>> maps(mesh.surfaces.size());
    if (map.lights.empty() && map.daylight.ambient + map.daylight.sky + map.daylight.sun == Vec3{})
        return maps;
    // Each call writes only its own entry of a vector that already has its full size, so the calls
    // need no lock. Unlit and sky faces keep an empty list.
    ParallelFor(maps.size(), [&](size_t index) {
        const Surface& surface = mesh.surfaces[index];
        if (surface.face.material->lit && !surface.face.IsSky())
            maps[index] =
                Strongest(SurfaceLighter(map, world, surface, origin).Gather(mesh.vertices));
    });
    return maps;
}

} // namespace formats
