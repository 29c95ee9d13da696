// Measures each branch once, however many trees lead to it.
#include "models/tree_check.h"

#include <algorithm>

// Walks trees by recursion and keeps each node's height and visit count in extents_, which all
// CheckFrom calls share. A branch is measured once but counts in full for each parent that leads
// to it.
TreeCheck::TreeCheck(std::span<const MapClipnode> nodes, int64_t max_visits)
    : nodes_(nodes), max_visits_(max_visits), extents_(nodes.size())
{
}

TreeCheck::Extent TreeCheck::Measure(int node, int depth)
{
    if (node < 0)
        return {};

    Extent& extent = extents_[node];
    // While a node is being measured its height is still 0, so a cycle goes on until depth reaches
    // the limit. A measured branch is judged by its stored height, without another walk.
    Require(depth + std::max(extent.height, 1) <= MAX_TREE_DEPTH,
            "a tree has a cycle or is too deep");
    if (extent.height == 0) {
        const Extent front = Measure(nodes_[node].children[0], depth + 1);
        const Extent back = Measure(nodes_[node].children[1], depth + 1);
        extent = {1 + std::max(front.height, back.height), 1 + front.visits + back.visits};
        Require(extent.visits <= max_visits_, "a tree shares too many branches");
    }
    return extent;
}
