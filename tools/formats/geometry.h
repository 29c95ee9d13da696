// The map builder's geometry: convex polygons and solids, in double precision so that a corner
// comes out the same whichever planes it is reached by.
#pragma once

#include "core/math.h"

#include <span>
#include <vector>

namespace formats {

constexpr double ON_PLANE = 1e-4; // nearer than this, things touch

struct Point {
    double x = 0;
    double y = 0;
    double z = 0;

    double& operator[](int axis) { return axis == 0 ? x : axis == 1 ? y : z; }
    double operator[](int axis) const { return axis == 0 ? x : axis == 1 ? y : z; }

    Point operator-() const { return {-x, -y, -z}; }
    Point operator+(Point p) const { return {x + p.x, y + p.y, z + p.z}; }
    Point operator-(Point p) const { return {x - p.x, y - p.y, z - p.z}; }
    Point operator*(double scale) const { return {x * scale, y * scale, z * scale}; }

    // Friends, so that they do not hide the functions of the same names for Vec3.
    friend double Dot(Point a, Point b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    friend double Length(Point p) { return std::sqrt(Dot(p, p)); }
    friend Point Cross(Point a, Point b)
    {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
};

inline Point Widen(Vec3 v)
{
    return {v.x, v.y, v.z};
}

inline Vec3 Narrow(Point p)
{
    return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
}

// Divides, so that a vector along an axis comes out as exactly that axis.
inline Point Unit(Point p)
{
    const double length = Length(p);
    return {p.x / length, p.y / length, p.z / length};
}

inline Point AxisVector(int axis)
{
    Point p;
    p[axis] = 1;
    return p;
}

int MajorAxis(Point direction);

struct Plane {
    Point normal; // of unit length
    double dist = 0;

    double Distance(Point p) const { return Dot(normal, p) - dist; }
    Plane operator-() const { return {-normal, -dist}; }
};

bool SamePlane(const Plane& a, const Plane& b);

// Convex, and clockwise when seen from the front.
using Polygon = std::vector<Point>;

struct Bounds {
    Point mins{INFINITY, INFINITY, INFINITY};
    Point maxs{-INFINITY, -INFINITY, -INFINITY};

    void Add(Point p);
    void Add(const Bounds& other);
    bool IsEmpty() const { return mins.x > maxs.x; }
    bool Touches(const Bounds& other) const;
    Bounds Grown(double margin) const;
};

Bounds BoundsOf(std::span<const Point> points);
double Area(const Polygon& polygon);
Point Middle(const Polygon& polygon);

// The PlaneSide bits of the sides that the points reach into; none when all lie on the plane.
int SidesOf(std::span<const Point> points, const Plane& plane);

// The part behind the plane; empty when there is none. A polygon on the plane is kept.
Polygon Behind(Polygon polygon, const Plane& plane);

// The part of a plane that lies behind all the others.
Polygon Section(const Plane& plane, std::span<const Plane> others);

// Adds `other` to a polygon of the same plane, if they share an edge and their union is convex.
bool Join(Polygon& polygon, const Polygon& other);

// The convex space behind a set of planes. Without volume it has no planes.
struct Solid {
    std::vector<Plane> planes;   // only those that bound it
    std::vector<Polygon> facets; // one on each plane
    Bounds bounds;

    explicit Solid(std::span<const Plane> limits);
    explicit Solid(const Bounds& box);

    bool IsEmpty() const { return planes.empty(); }
    Solid Behind(const Plane& plane) const;
};

} // namespace formats
