// Collision hulls: everything solid is cut into convex blocks, and each is grown by the moving box.
#include "formats/map_stages.h"

#include <algorithm>

namespace formats {
namespace {

constexpr double ROCK_THICKNESS = 16;

void Dig(std::vector<Solid>& blocks, const Solid& hole)
{
    for (size_t i = blocks.size(); i-- > 0;) {
        if (!blocks[i].bounds.Touches(hole.bounds))
            continue;
        Solid inside = blocks[i];
        std::vector<Solid> rest;
        for (const Plane& plane : hole.planes) {
            if (Solid outside = inside.Behind(-plane); !outside.IsEmpty()) {
                rest.push_back(std::move(outside));
                inside = inside.Behind(plane);
            }
        }
        if (!inside.IsEmpty()) {
            blocks.erase(blocks.begin() + i);
            blocks.insert(blocks.end(), rest.begin(), rest.end());
        }
    }
}

double Reach(const Solid& block, Point direction)
{
    double reach = -INFINITY;
    for (const Polygon& facet : block.facets) {
        for (const Point corner : facet)
            reach = std::max(reach, Dot(corner, direction));
    }
    return reach;
}

// The planes that touch the block along an edge and are parallel to an edge of the box. Without
// them, a sharp edge would grow into a ridge that a player catches on.
void AddEdgeBevels(const Solid& block, size_t first, size_t second, std::vector<Point>& normals)
{
    Polygon edge;
    for (const Point corner : block.facets[first]) {
        if (std::abs(block.planes[second].Distance(corner)) < ON_PLANE)
            edge.push_back(corner);
    }
    if (edge.size() < 2)
        return;
    const Point along = Cross(block.planes[first].normal, block.planes[second].normal);
    for (int axis = 0; axis < 3; axis++) {
        const Point across = Cross(along, AxisVector(axis));
        if (Length(across) < ON_PLANE)
            continue;
        for (const Point normal : {Unit(across), -Unit(across)}) {
            if (Reach(block, normal) < Dot(edge[0], normal) + ON_PLANE)
                normals.push_back(normal);
        }
    }
}

Brush Expand(const Solid& block, const Bounds& box)
{
    std::vector<Point> normals;
    for (int axis = 0; axis < 3; axis++)
        normals.insert(normals.end(), {AxisVector(axis), -AxisVector(axis)});
    for (const Plane& plane : block.planes)
        normals.push_back(plane.normal);
    for (size_t first = 0; first < block.planes.size(); first++) {
        for (size_t second = 0; second < first; second++)
            AddEdgeBevels(block, first, second, normals);
    }

    Brush brush;
    for (const Point normal : normals) {
        Plane plane{normal, Reach(block, normal)};
        for (int axis = 0; axis < 3; axis++)
            plane.dist -= normal[axis] * (normal[axis] > 0 ? box.mins : box.maxs)[axis];
        const auto repeats = [&](const Side& side) { return SamePlane(side.plane, plane); };
        if (std::none_of(brush.sides.begin(), brush.sides.end(), repeats))
            brush.sides.push_back({plane});
    }
    return brush;
}

std::vector<Brush> ExpandBrushes(std::span<const Brush> brushes, Fill outside, const Bounds& box)
{
    std::vector<Brush> expanded;
    std::vector<Solid> blocks;
    if (outside == Fill::Solid) {
        // The endless rock is stood in for by a block round the map, in a cave of its own size.
        Bounds rock;
        for (const Brush& brush : brushes)
            rock.Add(SolidOf(brush).bounds.Grown(ROCK_THICKNESS));
        blocks.emplace_back(rock);
        expanded.push_back(Box(Narrow(rock.mins), Narrow(rock.maxs), {}, Fill::Air));
    }
    for (const Brush& brush : brushes) {
        if (brush.fill == Fill::Air)
            Dig(blocks, SolidOf(brush));
        else if (brush.fill == Fill::Solid)
            blocks.push_back(SolidOf(brush));
    }
    for (const Brush& brush : brushes) {
        if (brush.fill == Fill::Fence || brush.fill == Fill::Clip)
            blocks.push_back(SolidOf(brush));
    }
    for (const Solid& block : blocks) {
        if (!block.IsEmpty())
            expanded.push_back(Expand(block, box));
    }
    return expanded;
}

} // namespace

Tree BuildHull(std::span<const Brush> brushes, Fill outside, const Bounds& box, PlaneTable& planes)
{
    const std::vector<Brush> expanded = ExpandBrushes(brushes, outside, box);
    std::vector<Face> faces = CarveFaces(expanded, outside, planes);

    // A trace tests the far side of a plane from a little way before it. Were an upright plane to
    // part a floor from the ramp that leads down from it, the ramp's slope would there stand above
    // the floor like a kerb, and stop a walking player dead. So ramps split first.
    for (Face& face : faces) {
        const double rise = planes.All()[face.plane].normal.z * (face.flipped ? -1 : 1);
        face.detail = rise <= STEEPEST_FLOOR || rise == 1;
    }
    return BuildTree(std::move(faces), outside, planes);
}

} // namespace formats
