// Chooses a hull for each obstacle along a move, and keeps the nearest hit.
#include "server/trace.h"

#include "core/error.h"
#include "models/model.h"
#include "server/server.h"

#include <algorithm>

namespace {

// A move is traced against the world first and then against the solid entities near its path,
// while one trace is kept as the best so far. A brush entity brings a hull from its model;
// anything else gets six planes made on the spot from its box. The mover's size goes into the
// choice or shape of the hull, so the hull check itself only follows a point.
constexpr int BOX_SIDES = 6;
constexpr Box MISSILE_BOX{{-15, -15, -15}, {15, 15, 15}};

// The widest movers that the point hull and the player-sized hull serve.
constexpr float POINT_WIDTH_LIMIT = 3;
constexpr float PLAYER_WIDTH = 32;

// A chain of six planes, each with open space on its outer side.
constexpr auto BOX_CLIPNODES = [] {
    std::array<MapClipnode, BOX_SIDES> nodes;
    for (int i = 0; i < BOX_SIDES; ++i) {
        nodes[i].plane = i;
        nodes[i].children[i % 2] = CONTENTS_EMPTY;
        nodes[i].children[1 - i % 2] = i + 1 < BOX_SIDES ? i + 1 : CONTENTS_SOLID;
    }
    return nodes;
}();

// The order must match BOX_CLIPNODES: the maximum, then the minimum, of x, y and z. Every normal
// points up its axis, so for x from -16 to 16 plane 0 lies at 16 with its front outside, and plane
// 1 at -16 with its back outside.
std::array<MapPlane, BOX_SIDES> PlanesOf(const Box& box)
{
    std::array<MapPlane, BOX_SIDES> planes;
    for (int i = 0; i < BOX_SIDES; ++i) {
        const int axis = i / 2;
        planes[i].type = static_cast<uint8_t>(axis);
        planes[i].normal[axis] = 1;
        planes[i].dist = i % 2 == 0 ? box.maxs[axis] : box.mins[axis];
    }
    return planes;
}

const Hull& BrushHullFor(EdictNum ent, const Box& mover)
{
    if (ent->movetype != MOVETYPE_PUSH)
        Sys_Error("SOLID_BSP without MOVETYPE_PUSH");
    const int index = ToInt(ent->modelindex);
    const Model* model = index >= 0 && index < std::ssize(sv.models) ? sv.models[index] : nullptr;
    if (!model || model->type != ModelType::Brush)
        Sys_Error("MOVETYPE_PUSH with a non bsp model");

    // Only the width along x counts: 0 picks hull 0, 32 picks hull 1, and 33 picks hull 2.
    const float width = mover.maxs.x - mover.mins.x;
    return model->hulls[width < POINT_WIDTH_LIMIT ? 0 : width <= PLAYER_WIDTH ? 1 : 2];
}

// `offset` is where the hull's origin lies in the world.
Trace ClipToHull(EdictNum ent, const Hull& hull, Vec3 offset, Vec3 start, Vec3 end)
{
    Trace trace{.all_solid = true, .end_pos = end};
    SV_RecursiveHullCheck(hull, hull.firstclipnode, 0, 1, start - offset, end - offset, trace);
    // A hit's position comes back in the hull's space. A move that gets through still holds the
    // world's `end`, which must not be shifted.
    if (trace.fraction != 1)
        trace.end_pos += offset;
    if (trace.start_solid || !(trace.fraction >= 1))
        trace.ent = ent;
    return trace;
}

// The obstacle is grown by the mover's box, so that the mover can be traced as a point.
Trace SV_ClipMoveToEntity(EdictNum ent, Vec3 start, const Box& mover, Vec3 end)
{
    if (ent->solid == SOLID_BSP) {
        const Hull& hull = BrushHullFor(ent, mover);
        return ClipToHull(ent, hull, hull.clipmins - mover.mins + ent->origin, start, end);
    }
    // An entity from -16 to 16 met by a mover from -15 to 15 becomes a box from -31 to 31.
    const auto planes = PlanesOf({ent->mins - mover.maxs, ent->maxs - mover.mins});
    const Hull box_hull{BOX_CLIPNODES.data(), planes.data(), 0, BOX_SIDES - 1};
    return ClipToHull(ent, box_hull, ent->origin, start, end);
}

struct MoveClip {
    Vec3 start;
    Vec3 end;
    Box mover;
    Box against_monsters;
    Box sweep; // encloses the whole move
    int type;
    EdictNum passedict;
    Trace trace; // the shortest so far
};

bool MayBlock(EdictNum ent, const MoveClip& clip)
{
    const EdictNum pass = clip.passedict;
    if (ent->solid == SOLID_NOT || ent == pass)
        return false;
    if (ent->solid == SOLID_TRIGGER)
        Sys_Error("Trigger in clipping list");
    if (clip.type == TRACE_NOMONSTERS && ent->solid != SOLID_BSP)
        return false;
    if (!SV_AbsBox(ent).Overlaps(clip.sweep))
        return false;
    if (pass->size.x != 0 && ent->size.x == 0) // a point stops only other points
        return false;
    return ent->owner != EdictRef(pass) && pass->owner != EdictRef(ent);
}

void SV_ClipToLinks(MoveClip& clip)
{
    SV_VisitArea(SV_AreaRoot(), &AreaNode::solid_edicts, clip.sweep, [&](EdictNum ent) {
        if (!MayBlock(ent, clip))
            return true;
        // Once the move is stuck in solid nothing can shorten it further, so no more entities are
        // traced.
        if (clip.trace.all_solid)
            return false;

        const Box& mover = ent->HasFlag(FLAG_MONSTER) ? clip.against_monsters : clip.mover;
        Trace trace = SV_ClipMoveToEntity(ent, clip.start, mover, clip.end);
        // On equal fractions the earlier obstacle stays, and the world came first. A trace that
        // touches solid at its start replaces the held one whatever its fraction.
        if (trace.all_solid || trace.start_solid || trace.fraction < clip.trace.fraction) {
            trace.ent = ent;
            // Keeps an earlier start in solid from being lost when a later obstacle takes over the
            // trace.
            trace.start_solid |= clip.trace.start_solid;
            clip.trace = trace;
        }
        return true;
    });
}

} // namespace

int SV_PointContents(Vec3 point)
{
    const int contents = SV_HullPointContents(sv.worldmodel->hulls[0], 0, point);
    const bool current = contents <= CONTENTS_CURRENT_FIRST && contents >= CONTENTS_CURRENT_LAST;
    return current ? CONTENTS_WATER : contents;
}

Trace SV_Move(Vec3 start, Vec3 mins, Vec3 maxs, Vec3 end, int type, EdictNum passedict)
{
    const Box mover{mins, maxs};
    const Box largest = type == TRACE_MISSILE ? MISSILE_BOX : mover;
    Box sweep;
    for (int axis = 0; axis < 3; ++axis) {
        // The larger box is used here so that monsters it alone would touch are still found. A
        // missile going from x 0 to 100 sweeps -16 to 116.
        sweep.mins[axis] = std::min(start[axis], end[axis]) + largest.mins[axis] - 1;
        sweep.maxs[axis] = std::max(start[axis], end[axis]) + largest.maxs[axis] + 1;
    }
    MoveClip clip{start, end,  mover,     largest,
                  sweep, type, passedict, SV_ClipMoveToEntity(WORLD, start, mover, end)};
    SV_ClipToLinks(clip);
    return clip.trace;
}
