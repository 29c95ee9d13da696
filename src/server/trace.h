// Boxes swept through the level: against the world, and every solid entity along the way.
#pragma once

#include "server/area.h"
#include "server/hull.h"

// Game programs pass these as numbers.
constexpr int TRACE_NORMAL = 0;
constexpr int TRACE_NOMONSTERS = 1; // only brush entities block
constexpr int TRACE_MISSILE = 2;    // monsters are met with a larger box

// What fills the world at a point. Currents count as water.
int SV_PointContents(Vec3 point);

// Neither `passedict`, nor its owner, nor what it owns blocks the move.
Trace SV_Move(Vec3 start, Vec3 mins, Vec3 maxs, Vec3 end, int type, EdictNum passedict);

inline Trace SV_TraceLine(Vec3 start, Vec3 end, int type, EdictNum passedict)
{
    return SV_Move(start, {}, {}, end, type, passedict);
}

// The entity's own box.
inline Trace SV_TraceEntity(EdictNum ent, Vec3 start, Vec3 end, int type = TRACE_NORMAL)
{
    return SV_Move(start, ent->mins, ent->maxs, end, type, ent);
}

// Whether the entity's box would start in something solid if it stood at `origin`.
inline bool SV_IsInSolid(EdictNum ent, Vec3 origin)
{
    return SV_TraceEntity(ent, origin, origin).start_solid;
}
