// The shapes that maps are made of.
#include "formats/map_stages.h"

#include <algorithm>
#include <cstdio>

namespace formats {
namespace {

// The brush comes in by value, so WithTop and WithBottom leave the one they are called on
// unchanged and can be chained.
Brush Repaint(Brush brush, Point direction, const Material& material)
{
    for (Side& side : brush.sides) {
        if (Dot(side.plane.normal, direction) > STEEPEST_FLOOR)
            side.material = material;
    }
    return brush;
}

Brush BrushOf(const Solid& solid, const Material& material, Fill fill)
{
    Brush brush{.fill = fill};
    for (const Plane& plane : solid.planes)
        brush.sides.push_back({plane, material});
    return brush;
}

} // namespace

Brush Brush::WithTop(const Material& material) const
{
    return Repaint(*this, {0, 0, 1}, material);
}

Brush Brush::WithBottom(const Material& material) const
{
    return Repaint(*this, {0, 0, -1}, material);
}

// Only the planes are carried over, so CarveFaces has to find materials again by comparing planes.
Solid SolidOf(const Brush& brush)
{
    std::vector<Plane> planes;
    planes.reserve(brush.sides.size());
    for (const Side& side : brush.sides)
        planes.push_back(side.plane);
    return Solid(planes);
}

Brush Box(Vec3 mins, Vec3 maxs, const Material& material, Fill fill)
{
    return BrushOf(Solid(BoundsOf(std::array{Widen(mins), Widen(maxs)})), material, fill);
}

Brush Wedge(Vec3 mins, Vec3 maxs, Vec3 uphill, const Material& material)
{
    std::vector<Vec3> points;
    for (const float x : {mins.x, maxs.x}) {
        for (const float y : {mins.y, maxs.y}) {
            points.push_back({x, y, mins.z});
            // Twice the corner less both extremes is its doubled offset from the middle. With x
            // from 0 to 64 and uphill {1, 0, 0}, a corner at 64 gives 64 and gets a top point; one
            // at 0 gives -64 and gets none.
            if (Dot(points.back() * 2 - mins - maxs, uphill) > 0)
                points.push_back({x, y, maxs.z});
        }
    }
    return Convex(points, material);
}

Brush Convex(const std::vector<Vec3>& points, const Material& material, Fill fill)
{
    std::vector<Point> corners(points.size());
    std::transform(points.begin(), points.end(), corners.begin(), Widen);

    std::vector<Plane> planes;
    // A plane through three corners bounds the hull only if the corners do not lie on both sides
    // of it. The winding of the three is arbitrary, so a plane with the corners in front is turned
    // round to face out. A box face has four corners and proposes its plane four times, hence the
    // check for repeats.
    const auto try_plane = [&](Point a, Point b, Point c) {
        const Point normal = Cross(b - a, c - a);
        // Three corners nearly in a line fix no plane, and their normal is too short to scale to a
        // unit.
        if (Length(normal) < ON_PLANE)
            return;
        Plane plane{Unit(normal), Dot(Unit(normal), a)};
        const int sides = SidesOf(corners, plane);
        if (sides == SIDE_FRONT)
            plane = -plane;
        const auto repeats = [&](const Plane& known) { return SamePlane(known, plane); };
        if (sides != SIDE_BOTH && std::none_of(planes.begin(), planes.end(), repeats))
            planes.push_back(plane);
    };
    for (size_t a = 0; a < corners.size(); a++) {
        for (size_t b = 0; b < a; b++) {
            for (size_t c = 0; c < b; c++)
                try_plane(corners[a], corners[b], corners[c]);
        }
    }
    return BrushOf(Solid(planes), material, fill);
}

Map BoxRoom(Vec3 mins, Vec3 maxs)
{
    constexpr float ORIGIN_ABOVE_FLOOR = 25;
    const Vec3 middle = (mins + maxs) * 0.5f;
    Map map;
    map.brushes.push_back(
        Box(mins, maxs, "wall", Fill::Air).WithBottom("floor").WithTop("ceiling"));
    // The light hangs halfway from the middle to the ceiling, at z = 192 in the default room. Its
    // reach is the room's diagonal, 768 there, so it does not fade out before any corner.
    map.lights.push_back({{middle.x, middle.y, (middle.z + maxs.z) / 2}, 220, Length(maxs - mins)});
    map.entities.push_back({"spawn_player", {middle.x, middle.y, mins.z + ORIGIN_ABOVE_FLOOR}});
    return map;
}

std::string KeyText(Vec3 v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g %g %g", v.x, v.y, v.z);
    return text;
}

} // namespace formats
