// Cutting and joining convex shapes.
#include "formats/geometry.h"

#include <algorithm>

namespace formats {
namespace {

// Cuts convex polygons with planes and builds solids from what remains. Section starts with a huge
// square on a plane and has Behind trim it by the other planes; Solid does this for its limits and
// keeps the planes that still have a facet. Join works the other way and merges two polygons
// across a common edge. Cutting treats corners within ON_PLANE of a plane as lying on it, which
// keeps slivers from arising.
constexpr double WORLD_SPAN = 1 << 18;
constexpr double SAME_DIRECTION = 1e-8;

bool SamePoint(Point a, Point b)
{
    return Dot(a - b, a - b) < ON_PLANE * ON_PLANE;
}

// Along the front's normal, and twice the polygon's area in length.
Point AreaVector(const Polygon& polygon)
{
    Point sum;
    // Triangles fan out from corner 0. The later corner comes first in the product because corners
    // run clockwise, which turns the sum to the front. Fewer than three corners give zero.
    for (size_t i = 2; i < polygon.size(); i++)
        sum = sum + Cross(polygon[i] - polygon[0], polygon[i - 1] - polygon[0]);
    return sum;
}

// Drops the corners that do not turn; fails when one turns inward.
bool KeepConvexCorners(Polygon& outline)
{
    const Point normal = Unit(AreaVector(outline));
    Polygon corners;
    for (size_t i = 0; i < outline.size(); i++) {
        const Point before = outline[(i + outline.size() - 1) % outline.size()];
        const Point after = outline[(i + 1) % outline.size()];
        // How far the corner stands out from the line between its two neighbours: positive
        // outward, near zero on a straight edge, negative for a dent.
        const double bulge = Dot(outline[i] - before, Unit(Cross(normal, after - before)));
        if (bulge < -ON_PLANE / 16)
            return false;
        if (bulge > ON_PLANE / 16)
            corners.push_back(outline[i]);
    }
    outline = std::move(corners);
    return outline.size() >= 3;
}

std::array<Plane, 6> PlanesOf(const Bounds& box)
{
    std::array<Plane, 6> planes;
    for (int axis = 0; axis < 3; axis++) {
        planes[2 * axis] = {AxisVector(axis), box.maxs[axis]};
        // Negated so that the box lies behind this plane too: a minimum of -16 becomes a normal of
        // -1 along the axis and a distance of 16.
        planes[2 * axis + 1] = -Plane{AxisVector(axis), box.mins[axis]};
    }
    return planes;
}

} // namespace

int MajorAxis(Point direction)
{
    // Exact diagonals must not be decided by rounding.
    int major = 2;
    // An axis must win by a margin to replace the one before, so ties go to z first, then to x.
    for (const int axis : {0, 1}) {
        if (std::abs(direction[axis]) > std::abs(direction[major]) + SAME_DIRECTION)
            major = axis;
    }
    return major;
}

bool SamePlane(const Plane& a, const Plane& b)
{
    // A plane and its reverse are different here, as their normals point in opposite ways.
    return std::abs(a.dist - b.dist) < ON_PLANE / 2 && Length(a.normal - b.normal) < SAME_DIRECTION;
}

void Bounds::Add(Point p)
{
    Add({p, p});
}

void Bounds::Add(const Bounds& other)
{
    for (int axis = 0; axis < 3; axis++) {
        mins[axis] = std::min(mins[axis], other.mins[axis]);
        maxs[axis] = std::max(maxs[axis], other.maxs[axis]);
    }
}

bool Bounds::Touches(const Bounds& other) const
{
    for (int axis = 0; axis < 3; axis++) {
        if (mins[axis] > other.maxs[axis] + ON_PLANE || maxs[axis] < other.mins[axis] - ON_PLANE)
            return false;
    }
    return true;
}

Bounds Bounds::Grown(double margin) const
{
    const Point step{margin, margin, margin};
    // An empty box stays empty, because its infinite limits do not move.
    return {mins - step, maxs + step};
}

Bounds BoundsOf(std::span<const Point> points)
{
    Bounds bounds;
    for (const Point p : points)
        bounds.Add(p);
    return bounds;
}

double Area(const Polygon& polygon)
{
    return Length(AreaVector(polygon)) / 2;
}

Point Middle(const Polygon& polygon)
{
    Point sum;
    for (const Point p : polygon)
        sum = sum + p;
    // The mean of the corners, not the centre of the area. The polygon needs at least one corner.
    return sum * (1.0 / polygon.size());
}

int SidesOf(std::span<const Point> points, const Plane& plane)
{
    int sides = 0;
    for (const Point p : points) {
        const double distance = plane.Distance(p);
        sides |= distance > ON_PLANE ? SIDE_FRONT : distance < -ON_PLANE ? SIDE_BACK : 0;
    }
    return sides;
}

Polygon Behind(Polygon polygon, const Plane& plane)
{
    const int sides = SidesOf(polygon, plane);
    if (sides == SIDE_FRONT)
        polygon.clear();
    // Nothing to cut: a polygon that is behind the plane, lies on it or has just been cleared is
    // returned as it is.
    if (sides != SIDE_BOTH)
        return polygon;

    Polygon kept;
    kept.reserve(polygon.size() + 1);
    // The walk begins with the edge that closes the polygon, from the last corner to the first.
    Point from = polygon.back();
    for (const Point to : polygon) {
        const double start = plane.Distance(from), end = plane.Distance(to);
        // A corner is added only where an edge passes clearly from one side to the other; one that
        // ends on the plane keeps its own corner below. With distances 3 and -1 the cut is at 3 /
        // 4 of the edge.
        if (std::min(start, end) < -ON_PLANE && std::max(start, end) > ON_PLANE)
            kept.push_back(from + (to - from) * (start / (start - end)));
        if (end <= ON_PLANE)
            kept.push_back(to);
        from = to;
    }
    return kept;
}

Polygon Section(const Plane& plane, std::span<const Plane> others)
{
    // The axis after the major one cannot be parallel to the normal, so the cross product below is
    // never zero.
    const Point across = AxisVector((MajorAxis(plane.normal) + 1) % 3);
    const Point right = Unit(Cross(across, plane.normal)) * WORLD_SPAN;
    const Point up = Cross(plane.normal, right);
    const Point center = plane.normal * plane.dist;
    Polygon polygon{center - right + up, center + right + up, center + right - up,
                    center - right - up};
    // The plane itself may be among the others, since Behind keeps a polygon that lies on the
    // plane.
    for (const Plane& other : others)
        polygon = Behind(std::move(polygon), other);
    return polygon;
}

bool Join(Polygon& polygon, const Polygon& other)
{
    const size_t count = polygon.size(), other_count = other.size();
    for (size_t i = 0; i < count; i++) {
        for (size_t j = 0; j < other_count; j++) {
            // Both outlines run clockwise, so they pass along a common edge in opposite
            // directions: the corner before i must match the one after j.
            if (!SamePoint(polygon[i], other[j]) ||
                !SamePoint(polygon[(i + count - 1) % count], other[(j + 1) % other_count]))
                continue;
            Polygon outline;
            // Each polygon gives all its corners but one, so the ends of the common edge appear
            // once each. Two squares give 3 + 3 = 6, and the two ends go as well if they no longer
            // turn.
            for (size_t k = 0; k + 1 < count; k++)
                outline.push_back(polygon[(i + k) % count]);
            for (size_t k = 1; k < other_count; k++)
                outline.push_back(other[(j + k) % other_count]);
            // On failure the polygon is left as it was, and no other common edge is tried.
            if (!KeepConvexCorners(outline))
                return false;
            polygon = std::move(outline);
            return true;
        }
    }
    return false;
}

Solid::Solid(std::span<const Plane> limits)
{
    Polygon corners;
    for (const Plane& plane : limits) {
        const auto repeats = [&](const Plane& kept) { return SamePlane(kept, plane); };
        // A repeated plane would otherwise get a second facet in the same place.
        if (std::any_of(planes.begin(), planes.end(), repeats))
            continue;
        Polygon facet = Section(plane, limits);
        if (facet.empty())
            continue;
        corners.insert(corners.end(), facet.begin(), facet.end());
        planes.push_back(plane);
        facets.push_back(std::move(facet));
    }
    const auto flat = [&](const Plane& plane) { return SidesOf(corners, plane) == 0; };
    // If all corners lie on one of the planes, the solid is flat and is made empty. With no planes
    // at all the test is false, and the bounds come out empty.
    if (std::any_of(planes.begin(), planes.end(), flat)) {
        planes.clear();
        facets.clear();
    } else {
        bounds = BoundsOf(corners);
    }
}

Solid::Solid(const Bounds& box) : Solid(PlanesOf(box)) {}

Solid Solid::Behind(const Plane& plane) const
{
    if (IsEmpty())
        return *this;
    // Planes that bound nothing were dropped before, so these few describe the whole solid, and
    // building it anew drops those that the cut makes useless.
    std::vector<Plane> limits = planes;
    limits.push_back(plane);
    return Solid(limits);
}

} // namespace formats
