// From a tree's faces to the mesh that is drawn. The renderer steps along each edge on its own, so
// two faces meet without a crack only where they have the very same corners.
#include "formats/map_stages.h"

#include <algorithm>
#include <utility>

namespace formats {
namespace {

constexpr double WELD_DISTANCE = 0.01;
constexpr int LARGEST_EXTENT = 256; // texels, so that a surface is a modest block of the cache

// Vertices, sorted along each axis to find those near a point or an edge.
class VertexPool {
public:
    int Weld(Point p)
    {
        for (const int index : Within(Bounds{p, p}.Grown(WELD_DISTANCE))) {
            if (Length(points_[index] - p) < WELD_DISTANCE)
                return index;
        }
        for (int axis = 0; axis < 3; axis++) {
            if (std::abs(p[axis] - std::round(p[axis])) < ON_PLANE)
                p[axis] = std::round(p[axis]);
            sorted_[axis].emplace(p[axis], points_.size());
        }
        points_.push_back(p);
        return points_.size() - 1;
    }

    // Appends `from` and the vertices on the way to `to`.
    void Walk(int from, int to, std::vector<int>& corners) const
    {
        const Point start = points_[from], end = points_[to], direction = Unit(end - start);
        std::vector<std::pair<double, int>> stops{{0, from}};
        for (const int index : Within(BoundsOf(std::array{start, end}).Grown(WELD_DISTANCE))) {
            const Point offset = points_[index] - start;
            const double along = Dot(offset, direction);
            if (index != to && along > 0 && along < Length(end - start) &&
                Length(offset - direction * along) < WELD_DISTANCE)
                stops.emplace_back(along, index);
        }
        std::sort(stops.begin(), stops.end());
        for (const auto& stop : stops)
            corners.push_back(stop.second);
    }

    const std::vector<Point>& Points() const { return points_; }

private:
    // Steps along all three axes at once: the first range to end holds every vertex of the box.
    std::vector<int> Within(const Bounds& box) const
    {
        std::array<std::vector<int>, 3> found;
        std::array next{sorted_[0].lower_bound(box.mins.x), sorted_[1].lower_bound(box.mins.y),
                        sorted_[2].lower_bound(box.mins.z)};
        for (int axis = 0;; axis = (axis + 1) % 3) {
            if (next[axis] == sorted_[axis].end() || next[axis]->first > box.maxs[axis])
                return found[axis];
            found[axis].push_back(next[axis]++->second);
        }
    }

    std::vector<Point> points_;
    std::array<std::multimap<double, int>, 3> sorted_;
};

void Subdivide(Surface surface, std::vector<Surface>& surfaces)
{
    for (const int axis : {0, 1}) {
        const Point direction = Widen(surface.projection.axes[axis]);
        const double offset = surface.projection.offsets[axis];
        double least = INFINITY;
        for (const Point corner : surface.face.polygon)
            least = std::min(least, Dot(corner, direction) + offset);
        const double limit =
            std::floor((least + ON_PLANE) / TEXELS_PER_SAMPLE) * TEXELS_PER_SAMPLE + LARGEST_EXTENT;
        const Plane cut{Unit(direction), (limit - offset) / Length(direction)};
        if (SidesOf(surface.face.polygon, cut) == SIDE_BOTH) {
            Surface rest = surface;
            rest.face.polygon = Behind(surface.face.polygon, -cut);
            surface.face.polygon = Behind(surface.face.polygon, cut);
            Subdivide(std::move(rest), surfaces);
        }
    }
    surfaces.push_back(std::move(surface));
}

std::vector<Surface> SurfacesOf(const Tree& tree)
{
    std::vector<Surface> surfaces;
    for (int index = 0; index < std::ssize(tree); index++) {
        const auto add = [&](const Face& face) {
            const Point normal = tree[index].plane.normal * (face.flipped ? -1 : 1);
            Subdivide({face, index, normal, Projection(*face.material, normal)}, surfaces);
        };
        for (const Face& face : tree[index].faces) {
            add(face);
            if (face.IsLiquid())
                add(face.Reversed());
        }
    }
    return surfaces;
}

} // namespace

Projection::Projection(const Material& material, Point normal)
{
    // On a wall, s runs to the viewer's right and t down.
    const int major = MajorAxis(normal);
    Point facing;
    facing[major] = normal[major] > 0 ? 1 : -1;
    const Point right = major == 2 ? Point{1, 0, 0} : Cross(AxisVector(2), facing);
    const Point down = major == 2 ? Point{0, -1, 0} : Point{0, 0, -1};
    axes = {Narrow(right * (1 / material.scale)), Narrow(down * (1 / material.scale))};
    offsets = {-Dot(material.anchor, axes[0]), -Dot(material.anchor, axes[1])};
}

Mesh BuildMesh(const Tree& tree)
{
    Mesh mesh{.surfaces = SurfacesOf(tree)};
    VertexPool pool;
    for (Surface& surface : mesh.surfaces) {
        for (const Point corner : surface.face.polygon)
            surface.corners.push_back(pool.Weld(corner));
    }
    for (Surface& surface : mesh.surfaces) {
        const std::vector<int> outline = std::exchange(surface.corners, {});
        for (size_t i = 0; i < outline.size(); i++) {
            if (const int next = outline[(i + 1) % outline.size()]; next != outline[i])
                pool.Walk(outline[i], next, surface.corners);
        }
    }
    std::erase_if(mesh.surfaces, [](const Surface& surface) { return surface.corners.size() < 3; });

    for (const Point p : pool.Points())
        mesh.vertices.push_back(Narrow(p));
    return mesh;
}

} // namespace formats
