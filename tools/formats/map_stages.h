// What the stages of the map builder hand one another. Brushes become faces, faces a tree, and the
// tree gives the mesh, the visibility rows and the light. A collision hull is the tree of the same
// brushes, grown by a box.
#pragma once

#include "formats/map.h"

namespace formats {

constexpr double STEEPEST_FLOOR = 0.7; // the z of its normal; a player slides off anything steeper

// Each plane once, turned so that its normal's largest component is positive.
class PlaneTable {
public:
    int Find(const Plane& plane);
    const std::vector<Plane>& All() const { return planes_; }

private:
    std::vector<Plane> planes_;
    std::multimap<double, int> by_dist_;
};

// A piece of the border between two fills. Solid is never in front.
struct Face {
    Polygon polygon;
    int plane = 0;
    bool flipped = false; // faces the back of its plane
    Fill front = Fill::Air;
    Fill back = Fill::Solid;
    bool detail = false;
    const Material* material = nullptr; // the brush's

    bool IsSky() const { return material->texture.starts_with("sky"); }
    bool IsLiquid() const { return back != Fill::Solid && back != Fill::Fence; }
    Face Reversed() const;
};

// `outside` is what fills the space before the first brush: Solid or Air.
std::vector<Face> CarveFaces(std::span<const Brush> brushes, Fill outside, PlaneTable& planes);

Solid SolidOf(const Brush& brush);

struct Node {
    int plane_number = -1; // none in a leaf
    Plane plane;
    std::array<int, 2> children{}; // front, back
    std::vector<Face> faces;
    bool structural = false; // these come first; all below the last of them see the same leaves
    Fill fill = Fill::Solid; // of a leaf

    // Set by MeasureCells.
    Bounds bounds;   // of the open space below
    Polygon section; // the plane within the node's cell

    bool IsLeaf() const { return plane_number < 0; }
    bool IsOpenLeaf() const { return IsLeaf() && fill != Fill::Solid; }
};

// The root comes first and is never a leaf. A node precedes its children.
using Tree = std::vector<Node>;

Tree BuildTree(std::vector<Face> faces, Fill outside, PlaneTable& planes);
void MeasureCells(Tree& tree, const Bounds& space);

// A tree that is solid wherever the origin of the box cannot be. Only its planes and fills count.
Tree BuildHull(std::span<const Brush> brushes, Fill outside, const Bounds& box, PlaneTable& planes);

// Cuts a polygon down the tree, and calls `arrive(node, piece)` at each leaf, or with
// `structure_only` at the first node that is not structural.
void Descend(const Tree& tree, int index, const Polygon& polygon, bool structure_only,
             const auto& arrive)
{
    const Node& node = tree[index];
    if (node.IsLeaf() || (structure_only && !node.structural)) {
        arrive(index, polygon);
        return;
    }
    const int sides = SidesOf(polygon, node.plane);
    if (sides != SIDE_BACK)
        Descend(tree, node.children[0], Behind(polygon, -node.plane), structure_only, arrive);
    if (sides != SIDE_FRONT)
        Descend(tree, node.children[1], Behind(polygon, node.plane), structure_only, arrive);
}

// Texel coordinates as a function of position.
struct Projection {
    std::array<Vec3, 2> axes;
    std::array<float, 2> offsets{};

    Projection(const Material& material, Point normal);

    // In single precision, as the engine computes it, so that both agree on a light map's size.
    float At(int axis, Vec3 position) const { return Dot(position, axes[axis]) + offsets[axis]; }
};

constexpr int TEXELS_PER_SAMPLE = 16;

// A face as it is drawn: of bounded size, with a corner wherever a neighbour has one.
struct Surface {
    Face face;
    int node = 0;
    Point normal;
    Projection projection;
    std::vector<int> corners;
};

struct Mesh {
    std::vector<Vec3> vertices;
    std::vector<Surface> surfaces; // in the order of their nodes
};

Mesh BuildMesh(const Tree& tree);

// Leaves that see the same share a cluster.
struct Visibility {
    std::vector<int> cluster_of;         // by node; meaningful for open leaves
    std::vector<std::vector<bool>> sees; // by cluster, twice
};

Visibility FindVisibility(const Tree& tree);

struct LightMap {
    int style = 0;
    std::vector<Vec3> samples;
};

// At most four light maps for each surface of a mesh that stands at `origin` in the world.
std::vector<std::vector<LightMap>> TraceLight(const Map& map, const Tree& world, const Mesh& mesh,
                                              Point origin);

// The given textures and patterns for those that are missing, and their lump.
std::map<std::string, Image> CompleteTextures(const Map& map);
Bytes TextureLump(const std::map<std::string, Image>& textures);

} // namespace formats
