// The walk of a point or a segment down a hull's clipnodes.
#include "server/hull.h"

#include "core/console.h"
#include "core/error.h"

#include <algorithm>

namespace {

// A move stops this far short of what it hits, so that the next one starts in the open.
constexpr double DIST_EPSILON = 0.03125;
constexpr double BACKUP_STEP = 0.1;

// The fractions p1f and p2f count along the whole move, while `frac` runs from 0 to 1 within this
// piece. With p1f 0.5 and p2f 1, a `frac` of 0.5 is 0.75 of the move.
struct Segment {
    float p1f;
    float p2f;
    Vec3 p1;
    Vec3 p2;

    float FractionAt(float frac) const { return p1f + (p2f - p1f) * frac; }
    Vec3 PointAt(float frac) const { return p1 + (p2 - p1) * frac; }
};

// For types 0 to 2 the type is also the index of the coordinate to compare, which saves the dot
// product.
float DistanceFrom(const MapPlane& plane, Vec3 point)
{
    return (plane.type < 3 ? point[plane.type] : Dot(plane.normal, point)) - plane.dist;
}

bool HasNode(const Hull& hull, int num)
{
    return num >= hull.firstclipnode && num <= hull.lastclipnode;
}

void NoteContents(int contents, Trace& trace)
{
    if (contents == CONTENTS_SOLID) {
        trace.start_solid = true;
        return;
    }
    trace.all_solid = false;
    (contents == CONTENTS_EMPTY ? trace.in_open : trace.in_water) = true;
}

// Rounding can leave the point of impact inside another solid, so it backs off until it is free.
void EndAtImpact(const Hull& hull, const Segment& segment, float frac, Trace& trace)
{
    // Fraction and end are stored before each test, so the last try stands if none is free: from
    // 0.25 it tries 0.15 and 0.05, then gives up and leaves 0.05.
    for (;;) {
        trace.fraction = segment.FractionAt(frac);
        trace.end_pos = segment.PointAt(frac);
        if (SV_HullPointContents(hull, hull.firstclipnode, trace.end_pos) != CONTENTS_SOLID)
            return;
        frac = static_cast<float>(frac - BACKUP_STEP);
        // A NaN never compares below 0, so without its own test it could keep the loop going.
        if (frac < 0 || std::isnan(frac)) {
            Con_DPrintf("backup past 0\n");
            return;
        }
    }
}

} // namespace

int SV_HullPointContents(const Hull& hull, int num, Vec3 point)
{
    while (num >= 0) {
        if (!HasNode(hull, num))
            Sys_Error("SV_HullPointContents: bad node number");
        const MapClipnode& node = hull.clipnodes[num];
        // A point exactly on the plane counts as in front and takes child 0.
        num = node.children[DistanceFrom(hull.planes[node.plane], point) < 0];
    }
    return num;
}

bool SV_RecursiveHullCheck(const Hull& hull, int num, float p1f, float p2f, Vec3 p1, Vec3 p2,
                           Trace& trace)
{
    while (num >= 0) {
        if (!HasNode(hull, num))
            Sys_Error("SV_RecursiveHullCheck: bad node number");
        const MapClipnode& node = hull.clipnodes[num];
        const MapPlane& plane = hull.planes[node.plane];
        const float t1 = DistanceFrom(plane, p1);
        const float t2 = DistanceFrom(plane, p2);
        const bool behind = t1 < 0;
        if (behind ? t2 < 0 : t1 >= 0 && t2 >= 0) {
            num = node.children[behind];
            continue;
        }

        const Segment segment{p1f, p2f, p1, p2};
        // The ends lie on different sides, so the divisor is not 0. With t1 = 10 and t2 = -10 this
        // gives 9.96875 / 20, just short of the plane; a start nearer than DIST_EPSILON gives a
        // negative value, which the clamp makes 0.
        const double crossing = (t1 + (behind ? DIST_EPSILON : -DIST_EPSILON)) / (double{t1} - t2);
        const auto frac = static_cast<float>(std::clamp(crossing, 0.0, 1.0));
        const float midf = segment.FractionAt(frac);
        const Vec3 mid = segment.PointAt(frac);
        // The near part goes first, so that the earliest hit is the one reported.
        if (!SV_RecursiveHullCheck(hull, node.children[behind], p1f, midf, p1, mid, trace))
            return false;

        num = node.children[!behind];
        if (SV_HullPointContents(hull, num, mid) == CONTENTS_SOLID) {
            if (!trace.all_solid) {
                trace.plane = behind ? TracePlane{-plane.normal, -plane.dist}
                                     : TracePlane{plane.normal, plane.dist};
                EndAtImpact(hull, segment, frac, trace);
            }
            return false;
        }
        // The far side is open at the split, so the loop carries on with the rest of the segment
        // instead of recursing.
        p1f = midf;
        p1 = mid;
    }
    NoteContents(num, trace);
    return true;
}
