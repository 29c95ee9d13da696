// Points and line segments against one collision hull.
#pragma once

#include "models/map.h"
#include "vm/edict.h"

#include <optional>

struct TracePlane {
    Vec3 normal; // faces the mover
    float dist = 0;
};

// Starts out as the trace of a move that has met nothing.
struct Trace {
    bool all_solid = false;   // the whole move lay in solid
    bool start_solid = false; // its start did
    bool in_open = false;     // some of it passed through empty space
    bool in_water = false;    // or through a liquid
    float fraction = 1;       // how much of it was completed
    Vec3 end_pos;
    TracePlane plane;
    std::optional<EdictNum> ent; // what was hit
};

// The contents at a point, walking down from clipnode `num`.
int SV_HullPointContents(const Hull& hull, int num, Vec3 point);

// Traces from p1 to p2, which lie at the fractions p1f and p2f of the whole move, below clipnode
// `num`. Returns false when it hits something; only then are the fraction, end and plane set.
// A walk of the whole move starts with `all_solid` set, which the first open leaf clears: until
// then a hit has no plane to report.
bool SV_RecursiveHullCheck(const Hull& hull, int num, float p1f, float p2f, Vec3 p1, Vec3 p2,
                           Trace& trace);
