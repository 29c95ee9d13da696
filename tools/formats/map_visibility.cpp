// Which clusters can see one another. Sight passes from cluster to cluster through portals, and is
// followed for as long as one straight line could pass through the first, the last and the next.
#include "formats/map_stages.h"

#include <algorithm>

namespace formats {
namespace {

// Steps from one portal, after which the rough answer stands. Open halls full of structure have
// endless chains of portals, and hide little anyway.
constexpr int STEP_BUDGET = 4000;

class ClusterSet {
public:
    ClusterSet() = default;
    explicit ClusterSet(size_t count) : words_((count + 63) / 64) {}

    void Add(int cluster) { words_[cluster / 64] |= uint64_t{1} << cluster % 64; }
    bool Has(int cluster) const { return words_[cluster / 64] >> cluster % 64 & 1; }

    ClusterSet operator&(ClusterSet other) const
    {
        for (size_t i = 0; i < words_.size(); i++)
            other.words_[i] &= words_[i];
        return other;
    }

    bool IsWithin(const ClusterSet& other) const
    {
        return std::equal(words_.begin(), words_.end(), other.words_.begin(),
                          [](uint64_t mine, uint64_t theirs) { return (mine & ~theirs) == 0; });
    }

private:
    std::vector<uint64_t> words_;
};

struct Portal {
    Polygon polygon;
    Plane plane; // faces the cluster that it leads to
    int to = 0;
    ClusterSet beyond; // never less than can be seen through it; narrowed as the work goes on
};

using Exits = std::vector<std::vector<Portal>>; // by cluster

// Gives each subtree below the structure that has any open space a cluster.
int NumberClusters(const Tree& tree, std::vector<int>& cluster_of)
{
    int count = 0;
    cluster_of.assign(tree.size(), -1);
    for (size_t index = 0; index < tree.size(); index++) {
        const Node& node = tree[index];
        if (node.structural || (node.IsLeaf() && !node.IsOpenLeaf()))
            continue;
        if (cluster_of[index] < 0)
            cluster_of[index] = count++;
        if (!node.IsLeaf())
            cluster_of[node.children[0]] = cluster_of[node.children[1]] = cluster_of[index];
    }
    return count;
}

// Calls `meet(front, back, piece)` for the parts of a polygon between two subtrees.
void Between(const Tree& tree, std::array<int, 2> subtrees, const Polygon& polygon,
             bool structure_only, const auto& meet)
{
    Descend(tree, subtrees[0], polygon, structure_only, [&](int front, const Polygon& part) {
        Descend(tree, subtrees[1], part, structure_only,
                [&](int back, const Polygon& piece) { meet(front, back, piece); });
    });
}

// The border of two clusters, less the margins that details block.
Polygon Opening(const Tree& tree, std::array<int, 2> clusters, Polygon border)
{
    Bounds open;
    Between(tree, clusters, border, false, [&](int front, int back, const Polygon& piece) {
        if (tree[front].IsOpenLeaf() && tree[back].IsOpenLeaf())
            open.Add(BoundsOf(piece));
    });
    if (open.IsEmpty())
        return {};
    for (const Plane& plane : Solid(open.Grown(1)).planes)
        border = Behind(std::move(border), plane);
    return border;
}

void FindPortals(const Tree& tree, std::span<const int> cluster_of, Exits& exits)
{
    for (const Node& node : tree) {
        if (!node.structural || node.section.empty())
            continue;
        Between(tree, node.children, node.section, true, [&](int front, int back, auto& border) {
            const Polygon opening = Opening(tree, {front, back}, border);
            if (opening.empty())
                return;
            exits[cluster_of[back]].push_back({opening, node.plane, cluster_of[front]});
            exits[cluster_of[front]].push_back({opening, -node.plane, cluster_of[back]});
        });
    }
}

// The rough answer: all that is reached through portals that lead away from the source.
void Flood(const Exits& exits, Portal& source, int cluster)
{
    source.beyond.Add(cluster);
    for (const Portal& next : exits[cluster]) {
        if (!source.beyond.Has(next.to) && SidesOf(next.polygon, source.plane) & SIDE_FRONT &&
            SidesOf(source.polygon, next.plane) & SIDE_BACK)
            Flood(exits, source, next.to);
    }
}

// A line from `source` through `window` stays on the window's side of any plane between the two.
Polygon InSight(Polygon target, const Polygon& source, const Polygon& window)
{
    for (const auto& [edges, corners] : {std::pair(&source, &window), {&window, &source}}) {
        Point from = edges->back();
        for (const Point to : *edges) {
            for (const Point corner : *corners) {
                const Point normal = Cross(to - from, corner - from);
                if (Length(normal) < 1) // too slight to give a direction
                    continue;
                const Plane plane{Unit(normal), Dot(Unit(normal), from)};
                const int side = SidesOf(source, plane);
                if (side == 0 || side == SIDE_BOTH || SidesOf(window, plane) != (side ^ SIDE_BOTH))
                    continue;
                target = Behind(std::move(target), side == SIDE_FRONT ? plane : -plane);
                if (target.empty())
                    return target;
            }
            from = to;
        }
    }
    return target;
}

struct Flow {
    const Exits& exits;
    const Portal& first;
    ClusterSet seen;
    int steps = 0;

    // `source` and `window` are what remains of the first portal and of `last`.
    void Through(const Portal& last, const Polygon& source, const Polygon& window,
                 const ClusterSet& hoped)
    {
        seen.Add(last.to);
        for (const Portal& next : exits[last.to]) {
            if (!hoped.Has(next.to) || !(SidesOf(next.polygon, last.plane) & SIDE_FRONT))
                continue;
            const ClusterSet still_hoped = hoped & next.beyond;
            if (still_hoped.IsWithin(seen) || ++steps > STEP_BUDGET)
                continue;
            const Polygon behind = Behind(source, next.plane);
            Polygon target = Behind(next.polygon, -first.plane);
            if (!behind.empty() && &last != &first)
                target = InSight(std::move(target), behind, window);
            if (!behind.empty() && !target.empty())
                Through(next, behind, target, still_hoped);
        }
    }
};

} // namespace

Visibility FindVisibility(const Tree& tree)
{
    Visibility visibility;
    const int count = NumberClusters(tree, visibility.cluster_of);
    Exits exits(count);
    FindPortals(tree, visibility.cluster_of, exits);

    for (std::vector<Portal>& portals : exits) {
        for (Portal& portal : portals) {
            portal.beyond = ClusterSet(count);
            Flood(exits, portal, portal.to);
        }
    }
    for (int cluster = 0; cluster < count; cluster++) {
        std::vector<bool>& row = visibility.sees.emplace_back(count);
        row[cluster] = true;
        for (Portal& portal : exits[cluster]) {
            Flow flow{exits, portal, ClusterSet(count)};
            flow.Through(portal, portal.polygon, portal.polygon, portal.beyond);
            if (flow.steps <= STEP_BUDGET)
                portal.beyond = flow.seen;
            for (int other = 0; other < count; other++)
                row[other] = row[other] || portal.beyond.Has(other);
        }
    }
    return visibility;
}

} // namespace formats
