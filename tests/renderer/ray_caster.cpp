// The reference picture, one ray to a pixel.
#include "renderer/ray_caster.h"

#include <algorithm>

using formats::Plane;
using formats::Point;
using formats::Widen;

namespace {

// Turns p about one coordinate axis, anticlockwise when that axis points at the viewer. With axis
// 2, a is x and b is y, so 90 degrees carry (1, 0, 0) to (0, 1, 0).
Point TurnAbout(int axis, double degrees, Point p)
{
    const double radians = degrees * std::acos(-1.0) / 180;
    const int a = (axis + 1) % 3;
    const int b = (axis + 2) % 3;
    // The copy keeps the coordinate along the axis. Both others are computed from p, because
    // turned[a] is already overwritten when turned[b] needs the old value.
    Point turned = p;
    turned[a] = p[a] * std::cos(radians) - p[b] * std::sin(radians);
    turned[b] = p[a] * std::sin(radians) + p[b] * std::cos(radians);
    return turned;
}

// Roll about x, then pitch about y, then yaw about z.
Point Turn(Vec3 angles, Point p)
{
    return TurnAbout(2, angles.y, TurnAbout(1, angles.x, TurnAbout(0, angles.z, p)));
}

} // namespace

RayCaster::RayCaster(const Model& world, const std::vector<Entity*>& brush_entities)
{
    AddModel(world, {}, {});
    for (const Entity* entity : brush_entities)
        AddModel(*entity->model, entity->origin, entity->angles);
}

void RayCaster::AddModel(const Model& model, Vec3 origin, Vec3 angles)
{
    // Carries a plane from the model's space to the world's. Turning leaves dist alone, and moving
    // by origin adds the part of origin along the turned normal: x = 10 moved by (5, 0, 0) becomes
    // x = 15.
    const auto place = [&](const Plane& plane) {
        const Point normal = Turn(angles, plane.normal);
        return Plane{normal, plane.dist + Dot(normal, Widen(origin))};
    };

    for (const MapSurface& surface : model.surfaces.subspan(model.firstface, model.numfaces)) {
        Plane plane{Widen(surface.plane->normal), surface.plane->dist};
        // Cast skips faces by the sign of this normal and the borders are built from it, so it
        // must point to the seen side.
        if (surface.flags & SURFACE_BACK)
            plane = -plane;

        CastFace face{&surface, place(plane)};
        for (const int32_t number :
             model.surfaceedges.subspan(surface.firstedge, surface.numedges)) {
            // A negative number means that the edge is walked backwards, from its second vertex to
            // its first.
            const auto& ends = model.edges[std::abs(number)].vertices;
            const Point from = Widen(model.vertices[ends[number < 0 ? 1 : 0]].position);
            const Point to = Widen(model.vertices[ends[number < 0 ? 0 : 1]].position);
            // Points out of the face as long as its edges run clockwise seen from the front. It is
            // not of unit length, which is enough because Cast looks only at the sign of the
            // distance.
            const Point outward = Cross(plane.normal, to - from);
            face.borders.push_back(place({outward, Dot(outward, from)}));
        }
        for (int axis = 0; axis < 2; axis++) {
            const TextureAxis& texels = surface.texinfo->axes[axis];
            // Distance subtracts dist, so the negated offset is added: direction x and offset 16
            // give s = 26 at x = 10.
            face.texels[axis] = place({Widen(texels.direction), -texels.offset});
        }
        faces_.push_back(face);
    }
}

void RayCaster::Aim(const Camera& camera)
{
    camera_ = camera;
    // Cast and MeetPlane read these axes, so Aim has to run first, and again after the camera
    // moves.
    for (int axis = 0; axis < 3; axis++)
        axes_[axis] = Turn(camera.angles, formats::AxisVector(axis));
}

Point RayCaster::Ray(double x, double y) const
{
    const ViewRect& rect = camera_.rect;
    // The width of one pixel at depth 1. A fov of 90 over 320 pixels gives 2 * tan(45 degrees) /
    // 320 = 0.00625.
    const double pixel = 2 * std::tan(camera_.fov * std::acos(-1.0) / 360) / rect.width;
    const double left = (rect.x + rect.width / 2.0 - (x + 0.5)) * pixel;
    const double up = (rect.y + rect.height / 2.0 - (y + 0.5)) * pixel / camera_.aspect;
    // The forward part is exactly 1, so the factor that stretches a ray to a plane is also the
    // depth along the forward axis.
    return axes_[0] + axes_[1] * left + axes_[2] * up;
}

Hit RayCaster::Meet(const CastFace& face, Point ray) const
{
    const Point eye = Widen(camera_.origin);
    // Negative when the plane lies behind the eye, which a caller of MeetPlane has to expect.
    const double depth = face.plane.Distance(eye) / -Dot(face.plane.normal, ray);
    const Point point = eye + ray * depth;
    return {&face, depth, face.texels[0].Distance(point), face.texels[1].Distance(point)};
}

Hit RayCaster::MeetPlane(const CastFace& face, double x, double y) const
{
    return Meet(face, Ray(x, y));
}

std::vector<Hit> RayCaster::Cast(double x, double y) const
{
    const Point eye = Widen(camera_.origin);
    const Point ray = Ray(x, y);

    std::vector<Hit> hits;
    for (const CastFace& face : faces_) {
        // With the eye in front and the ray running against the normal, the division in Meet has a
        // non-zero divisor and gives a positive depth.
        if (face.plane.Distance(eye) <= 0 || Dot(face.plane.normal, ray) >= 0)
            continue;
        const Hit hit = Meet(face, ray);
        const Point point = eye + ray * hit.depth;
        // A point exactly on a border counts as inside, so a ray through a shared edge can meet
        // both faces.
        const auto outside = [&](const Plane& border) { return border.Distance(point) > 0; };
        if (std::none_of(face.borders.begin(), face.borders.end(), outside))
            hits.push_back(hit);
    }
    std::sort(hits.begin(), hits.end(),
              [](const Hit& a, const Hit& b) { return a.depth < b.depth; });
    return hits;
}
