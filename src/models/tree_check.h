// Proves that the trees of a map are safe to walk by recursion.
#pragma once

#include "models/map.h"

// Branches may be shared, within a tree or between trees, so a walk can be longer than the array.
class TreeCheck {
public:
    // The nodes' children must be in range. No whole walk may visit more than `max_visits` nodes.
    TreeCheck(std::span<const MapClipnode> nodes, int64_t max_visits);

    // Throws BadData for a tree that has a cycle, is too deep, or takes too long to walk.
    void CheckFrom(int root) { Measure(root, 0); }

private:
    struct Extent {
        int height = 0; // 0 until measured
        int64_t visits = 0;
    };

    Extent Measure(int node, int depth);

    std::span<const MapClipnode> nodes_;
    int64_t max_visits_;
    std::vector<Extent> extents_;
};
