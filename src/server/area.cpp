// The area tree, and the linking of an entity into it, into the world's leaves and to the triggers
// that it touches.
#include "server/area.h"

#include "models/model.h"
#include "server/calls.h"

#include <vector>

namespace {

constexpr int AREA_DEPTH = 4;
constexpr int AREA_NODES = (2 << AREA_DEPTH) - 1;
constexpr int LEAF_LIST_STEP = 16;

// Items are easier to pick up for their margin. Every other box gets one because a move stops just
// short of what it hits.
constexpr Vec3 ITEM_MARGIN{15, 15, 0};
constexpr Vec3 BOX_MARGIN{1, 1, 1};

// Laid out as a heap: the children of node n are 2n + 1 and 2n + 2.
std::array<AreaNode, AREA_NODES> area_nodes;

// The triggers still to be touched, by all of the links now in progress: a touch function can link
// further entities.
std::vector<EdictNum> touch_stack;

struct TouchStackFrame {
    size_t base = touch_stack.size();
    ~TouchStackFrame() { touch_stack.resize(base); }
};

void MakeEmpty(AreaLink& head)
{
    head.prev = head.next = &head;
}

void Append(AreaLink& head, AreaLink& link)
{
    link.next = &head;
    link.prev = head.prev;
    link.prev->next = &link;
    head.prev = &link;
}

AreaNode* SV_CreateAreaNode(int slot, int depth, const Box& box)
{
    AreaNode& node = area_nodes[slot] = {};
    MakeEmpty(node.trigger_edicts);
    MakeEmpty(node.solid_edicts);
    if (depth == AREA_DEPTH)
        return &node;

    const Vec3 size = box.maxs - box.mins;
    node.axis = size.x > size.y ? 0 : 1;
    node.dist = 0.5f * (box.maxs[node.axis] + box.mins[node.axis]);
    Box above = box;
    Box below = box;
    above.mins[node.axis] = below.maxs[node.axis] = node.dist;
    node.children = {SV_CreateAreaNode(2 * slot + 1, depth + 1, above),
                     SV_CreateAreaNode(2 * slot + 2, depth + 1, below)};
    return &node;
}

AreaNode& DeepestNodeHolding(const Box& box)
{
    AreaNode* node = area_nodes.data();
    while (node->axis >= 0) {
        if (box.mins[node->axis] > node->dist)
            node = node->children[0];
        else if (box.maxs[node->axis] < node->dist)
            node = node->children[1];
        else
            break;
    }
    return *node;
}

int SidesOf(const Box& box, const MapPlane& plane)
{
    if (plane.type >= 3)
        return BoxOnPlaneSide(box.mins, box.maxs, plane);
    if (plane.dist <= box.mins[plane.type])
        return SIDE_FRONT;
    return plane.dist >= box.maxs[plane.type] ? SIDE_BACK : SIDE_BOTH;
}

void AddLeaf(Edict& edict, const MapLeaf& leaf)
{
    const int number = Mod_LeafNumber(leaf, *sv.worldmodel);
    if (number < 0)
        return;
    if (std::ssize(edict.leafnums) == edict.leaf_capacity) {
        edict.leaf_capacity += LEAF_LIST_STEP;
        edict.leafnums.reserve(std::bit_ceil(static_cast<size_t>(edict.leaf_capacity)));
    }
    edict.leafnums.push_back(number);
}

void SV_FindTouchedLeafs(Edict& edict, const Box& box, const MapCell* cell)
{
    while (!cell->IsLeaf()) {
        const MapNode& node = cell->AsNode();
        const int sides = SidesOf(box, *node.plane);
        if (sides == 0)
            return;
        if (sides == SIDE_BOTH)
            SV_FindTouchedLeafs(edict, box, node.children[0]);
        cell = node.children[sides != SIDE_FRONT];
    }
    if (cell->contents != CONTENTS_SOLID)
        AddLeaf(edict, cell->AsLeaf());
}

bool IsTouching(EdictNum trigger, EdictNum mover)
{
    return trigger != mover && trigger->touch && trigger->solid == SOLID_TRIGGER &&
           SV_AbsBox(trigger).Overlaps(SV_AbsBox(mover));
}

void SV_AreaTriggerEdicts(EdictNum mover)
{
    SV_VisitArea(SV_AreaRoot(), &AreaNode::trigger_edicts, SV_AbsBox(mover), [&](EdictNum trigger) {
        if (IsTouching(trigger, mover))
            touch_stack.push_back(trigger);
        return true;
    });
}

// The triggers are collected first, because their functions may change the lists.
void RunTouches(EdictNum mover)
{
    const TouchStackFrame frame;
    SV_AreaTriggerEdicts(mover);
    for (size_t i = frame.base, end = touch_stack.size(); i < end; ++i) {
        const EdictNum trigger = touch_stack[i];
        if (!IsTouching(trigger, mover)) // an earlier touch may have moved or freed either
            continue;
        const KeepSelfAndOther keep;
        progs_globals->other = mover;
        SV_CallFor(trigger, trigger->touch);
    }
}

} // namespace

const AreaNode& SV_AreaRoot()
{
    return area_nodes[0];
}

void SV_ResetWorldAreas()
{
    SV_CreateAreaNode(0, 0, {sv.worldmodel->mins, sv.worldmodel->maxs});
}

void SV_UnlinkFromArea(EdictNum ent)
{
    AreaLink& link = ent.Header().area;
    if (!link.prev)
        return;
    link.prev->next = link.next;
    link.next->prev = link.prev;
    link.prev = link.next = nullptr;
}

void SV_LinkEdict(EdictNum ent, Touch touch)
{
    SV_UnlinkFromArea(ent);
    if (ent == WORLD || ent.IsFree())
        return;

    const Vec3 margin = ent->HasFlag(FLAG_ITEM) ? ITEM_MARGIN : BOX_MARGIN;
    const Box box{ent->origin + ent->mins - margin, ent->origin + ent->maxs + margin};
    ent->abs_min = box.mins;
    ent->abs_max = box.maxs;

    Edict& edict = ent.Header();
    edict.leafnums.clear();
    if (ent->modelindex != 0)
        SV_FindTouchedLeafs(edict, box, sv.worldmodel->nodes.data());

    if (ent->solid == SOLID_NOT)
        return;
    AreaNode& node = DeepestNodeHolding(box);
    Append(ent->solid == SOLID_TRIGGER ? node.trigger_edicts : node.solid_edicts, edict.area);
    if (touch == Touch::Triggers)
        RunTouches(ent);
}
