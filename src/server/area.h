// Area tree: finds the entities near a box without visiting all of them.
#pragma once

#include "vm/edict.h"

#include <array>

struct Box {
    Vec3 mins;
    Vec3 maxs;

    // Boxes that only touch count as overlapping.
    bool Overlaps(const Box& other) const
    {
        return !(mins.x > other.maxs.x || mins.y > other.maxs.y || mins.z > other.maxs.z ||
                 maxs.x < other.mins.x || maxs.y < other.mins.y || maxs.z < other.mins.z);
    }
};

// The box in the world that the entity had when it was last linked, with its margin.
inline Box SV_AbsBox(EdictNum ent)
{
    return {ent->abs_min, ent->abs_max};
}

// An entity is listed at the deepest node that holds its whole box.
struct AreaNode {
    int axis = -1; // none at a leaf of the tree
    float dist = 0;
    std::array<AreaNode*, 2> children{}; // above and below dist
    AreaLink trigger_edicts;
    AreaLink solid_edicts;
};

const AreaNode& SV_AreaRoot();

// Visits the entities in one of the two lists of each node that the box reaches, in a fixed order,
// until `visit` returns false. It must not link or unlink anything.
template <typename Visit>
bool SV_VisitArea(const AreaNode& node, AreaLink AreaNode::*list, const Box& box, Visit&& visit)
{
    const AreaLink* const head = &(node.*list);
    for (const AreaLink* link = head->next; link != head; link = link->next) {
        if (!visit(link->owner))
            return false;
    }
    if (node.axis < 0)
        return true;
    if (box.maxs[node.axis] > node.dist && !SV_VisitArea(*node.children[0], list, box, visit))
        return false;
    return !(box.mins[node.axis] < node.dist) || SV_VisitArea(*node.children[1], list, box, visit);
}

// Builds an empty tree over the server's world.
void SV_ResetWorldAreas();

void SV_UnlinkFromArea(EdictNum ent);

enum class Touch { Nothing, Triggers };

// Due whenever an entity's origin, box or solidity has changed. A trigger's touch function may
// move or free any entity, this one included.
void SV_LinkEdict(EdictNum ent, Touch touch);
