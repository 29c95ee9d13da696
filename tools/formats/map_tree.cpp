// From faces to a tree that partitions space along them.
#include "formats/map_stages.h"

#include <algorithm>

namespace formats {
namespace {

// Splits space along the planes of the faces until no face is left. Partition takes the plane that
// ChooseSplitter finds cheapest, keeps the faces on it in the node and hands the others to the two
// sides; a side without faces becomes a leaf, filled as FillsBeside says. MeasureCells then walks
// the finished tree and sets the bounds and sections.
constexpr size_t CANDIDATES = 40; // planes tried for each node

// Few cuts make few faces, balance makes short walks, and planes along an axis make simple cells.
double Cost(std::span<const Face> faces, int number, const Plane& plane)
{
    std::array<int, 4> count{}; // by PlaneSide bits
    for (const Face& face : faces)
        count[face.plane == number ? 0 : SidesOf(face.polygon, plane)]++;
    // The table turns each normal's largest component positive, so -1 need not be tested.
    const bool axial = plane.normal[MajorAxis(plane.normal)] == 1;
    // Among 32 faces a slanted plane starts at 4 + 2 = 6, as dear as two cut faces.
    return (axial ? 0 : 4 + faces.size() / 16.0) + 3 * count[SIDE_BOTH] - count[0] +
           std::abs(count[SIDE_FRONT] - count[SIDE_BACK]) / 6.0;
}

const Face& ChooseSplitter(std::span<const Face> faces, std::span<const Plane> planes)
{
    // While a structural face is left, no detail face can split, which keeps structural nodes
    // above the others.
    const bool only_detail =
        std::all_of(faces.begin(), faces.end(), [](const Face& face) { return face.detail; });
    std::vector<const Face*> candidates;
    for (const Face& face : faces) { // which are in the order of their planes
        if (face.detail == only_detail &&
            (candidates.empty() || candidates.back()->plane != face.plane))
            candidates.push_back(&face);
    }

    size_t best = 0;
    double least = INFINITY;
    // With 100 candidates the step is 3, so 34 are tried.
    for (size_t i = 0; i < candidates.size(); i += 1 + candidates.size() / CANDIDATES) {
        const int number = candidates[i]->plane;
        if (const double cost = Cost(faces, number, planes[number]); cost < least) {
            least = cost;
            best = i;
        }
    }
    return *candidates[best];
}

// Where no face is left on one side of a node, that side is what the node's faces say it is.
std::array<Fill, 2> FillsBeside(std::span<const Face> faces)
{
    const Face& face = *std::max_element(faces.begin(), faces.end(), [](auto& a, auto& b) {
        return Area(a.polygon) < Area(b.polygon);
    });
    // A flipped face has its front behind the plane, so its fills swap.
    return {face.flipped ? face.back : face.front, face.flipped ? face.front : face.back};
}

int Partition(Tree& tree, std::vector<Face> faces, Fill fill, std::span<const Plane> planes)
{
    const int index = tree.size();
    // Takes its index before the children do, and is already the finished leaf if there are no
    // faces.
    tree.push_back({.fill = fill});
    if (faces.empty())
        return index;

    const Face& splitter = ChooseSplitter(faces, planes);
    Node node{.plane_number = splitter.plane,
              .plane = planes[splitter.plane],
              .structural = !splitter.detail};
    std::array<std::vector<Face>, 2> halves;
    for (Face& face : faces) {
        const int sides = SidesOf(face.polygon, node.plane);
        // The splitter itself lands here, so FillsBeside has a face to go by, and this plane does
        // not come up again further down.
        if (face.plane == node.plane_number) {
            node.faces.push_back(std::move(face));
        } else if (sides == SIDE_BOTH) {
            halves[0].emplace_back(face).polygon = Behind(face.polygon, -node.plane);
            halves[1].emplace_back(face).polygon = Behind(face.polygon, node.plane);
        } else if (sides != 0) { // else a sliver without width
            halves[sides == SIDE_BACK].push_back(std::move(face));
        }
    }

    const std::array<Fill, 2> fills = FillsBeside(node.faces);
    for (const int side : {0, 1})
        node.children[side] = Partition(tree, std::move(halves[side]), fills[side], planes);
    // Stored only now, because the recursion grows the vector and could leave a reference into it
    // dangling.
    tree[index] = std::move(node);
    return index;
}

void Measure(Tree& tree, int index, const Solid& cell)
{
    Node& node = tree[index];
    if (node.IsLeaf()) {
        if (node.IsOpenLeaf())
            node.bounds = cell.bounds;
        return;
    }
    if (!cell.IsEmpty())
        node.section = Section(node.plane, cell.planes);
    for (const int side : {0, 1}) {
        Measure(tree, node.children[side], cell.Behind(side ? node.plane : -node.plane));
        node.bounds.Add(tree[node.children[side]].bounds);
    }
}

} // namespace

Tree BuildTree(std::vector<Face> faces, Fill outside, PlaneTable& planes)
{
    if (faces.empty()) {
        // The root may not be a leaf, so an arbitrary plane gets index 1, the only leaf, as both
        // its children.
        const Plane any{{0, 0, 1}};
        return {{planes.Find(any), any, {1, 1}}, {.fill = outside}};
    }
    Tree tree;
    Partition(tree, std::move(faces), outside, planes.All());
    return tree;
}

// FindVisibility cuts its portals from the sections, so this has to run first.
void MeasureCells(Tree& tree, const Bounds& space)
{
    Measure(tree, 0, Solid(space));
}

} // namespace formats
