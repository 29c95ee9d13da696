// The steps from which every kind of physics is made: thinking, falling, sliding and colliding.
// Any of them that meets something runs the game program, which may free the entity.
#pragma once

#include "core/clock.h"
#include "server/trace.h"

// The highest ledge that players and monsters walk up.
constexpr float STEP_HEIGHT = 18;

// What ended a slide.
enum Blocked {
    BLOCKED_BY_FLOOR = 1,
    BLOCKED_BY_STEP = 2, // a vertical wall
    BLOCKED_IN_CORNER = 4,
};

// Whether a surface is level enough to stand on.
inline bool SV_IsFloor(Vec3 normal)
{
    return normal.z > 0.7;
}

inline bool SV_IsLiquid(int contents)
{
    return contents <= CONTENTS_WATER;
}

// What a rate per second comes to in this frame.
inline Vec3 SV_PerFrame(Vec3 rate)
{
    return rate * static_cast<float>(host_frametime);
}

// A monster that stands, flies or swims can take steps; any other is falling.
inline bool SV_IsSupported(EdictNum ent)
{
    return ent->HasFlag(FLAG_ONGROUND | FLAG_FLY | FLAG_SWIM);
}

inline void SV_StandOn(EdictNum ent, EdictNum ground)
{
    ent->SetFlag(FLAG_ONGROUND);
    ent->ground_entity = ground;
}

// Runs the entity's think function if it is due in this frame. Returns false if that freed it.
bool SV_RunThink(EdictNum ent);

void SV_AddGravity(EdictNum ent);

// Repairs values that are not finite, and applies the speed limit.
void SV_CheckVelocity(EdictNum ent);

// Moves by the velocity for `time` seconds, sliding along whatever is in the way. Returns Blocked
// bits. `steptrace` receives the last hit on a wall. Does not relink.
int SV_FlyMove(EdictNum ent, float time, Trace* steptrace = nullptr);

// Moves in a straight line until something is hit, and relinks.
Trace SV_PushEntity(EdictNum ent, Vec3 move);

// One frame of something that is thrown or shot.
void SV_Physics_Toss(EdictNum ent);

// Notes what the entity is in, and splashes when it enters or leaves a liquid.
void SV_CheckWaterTransition(EdictNum ent);
