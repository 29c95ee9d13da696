// Thinking, gravity, sliding, pushing and tossing.
#include "server/motion.h"

#include "core/console.h"
#include "core/error.h"
#include "server/calls.h"
#include "server/effects.h"
#include "server/rules.h"

#include <algorithm>

namespace {

// Also the size of the array of normals in SV_FlyMove, where each bump adds at most one.
constexpr int MAX_BUMPS = 4;
constexpr double STOP_EPSILON = 0.1;
constexpr float BOUNCE_FACTOR = 1.5f;
constexpr float MIN_BOUNCE_SPEED = 60;
constexpr const char* SPLASH_SOUND = "misc/h2ohit1.wav";

void TouchIfAble(EdictNum ent, EdictNum other)
{
    // Read just before each call, so in SV_Impact the first entity's function can still change
    // whether the second one's runs.
    if (!ent->touch || ent->solid == SOLID_NOT)
        return;
    progs_globals->self = ent;
    progs_globals->other = other;
    PR_ExecuteProgram(ent->touch);
}

void SV_Impact(EdictNum e1, EdictNum e2)
{
    const KeepSelfAndOther keep;
    progs_globals->time = static_cast<float>(sv.time);
    TouchIfAble(e1, e2);
    TouchIfAble(e2, e1);
}

// An overbounce of 1 slides along the plane; more than that rebounds from it.
Vec3 ClipVelocity(Vec3 velocity, Vec3 normal, float overbounce)
{
    // For a velocity of (100, 0, -200) on a flat floor, an overbounce of 1 gives a z of 0, and 1.5
    // gives 100 upward.
    Vec3 clipped = velocity - normal * (Dot(velocity, normal) * overbounce);
    for (int axis = 0; axis < 3; ++axis) {
        // Clears the tiny remainders of rounding, which would otherwise go on as a slow drift.
        if (std::abs(clipped[axis]) < STOP_EPSILON)
            clipped[axis] = 0;
    }
    return clipped;
}

// The velocity along one of the planes that leads into none of the others, if there is one.
std::optional<Vec3> SlideAlongOne(Vec3 velocity, std::span<const Vec3> normals)
{
    for (const Vec3& normal : normals) {
        const Vec3 slide = ClipVelocity(velocity, normal, 1);
        const auto leads_into = [&](const Vec3& other) {
            // The plane is told apart by its address and skipped, since rounding can make the
            // slide lead slightly into its own plane.
            return &other != &normal && Dot(slide, other) < 0;
        };
        if (std::none_of(normals.begin(), normals.end(), leads_into))
            return slide;
    }
    return std::nullopt;
}

int NoteObstacle(EdictNum ent, const Trace& trace, Trace* steptrace)
{
    // A normal with z 0.8 is a floor and one with z 0 a wall. Steeper slopes and ceilings set no
    // bit, and only a floor that is SOLID_BSP is stood on.
    if (SV_IsFloor(trace.plane.normal)) {
        if ((*trace.ent)->solid == SOLID_BSP)
            SV_StandOn(ent, *trace.ent);
        return BLOCKED_BY_FLOOR;
    }
    if (trace.plane.normal.z != 0)
        return 0;
    if (steptrace)
        *steptrace = trace;
    return BLOCKED_BY_STEP;
}

void RepairComponent(EdictNum ent, float& component, const char* what)
{
    if (std::isfinite(component))
        return;
    Con_Printf("Got a NaN %s on %s\n", what, PR_GetString(ent->classname));
    component = 0;
}

} // namespace

bool SV_RunThink(EdictNum ent)
{
    const float due = ent->next_think;
    // A next_think of 0 or less means no think is planned, and true then just says that the entity
    // still exists.
    if (due <= 0 || due > sv.time + host_frametime)
        return true;

    // Cleared before the call, so that the think function can plan the next one.
    ent->next_think = 0;
    // With sv.time 10 and a frame of 0.1, a think due at 10.05 sees 10.05, while one overdue since
    // 9.9 sees 10.
    progs_globals->time = std::max(static_cast<float>(sv.time), due);
    progs_globals->self = ent;
    progs_globals->other = WORLD;
    PR_ExecuteProgram(ent->think);
    return !ent.IsFree();
}

void SV_AddGravity(EdictNum ent)
{
    // The field is optional; when it is missing or 0, the entity falls with normal gravity.
    const float* own = ED_GetFieldValue(ent, "gravity");
    const float factor = own && *own != 0 ? *own : 1;
    ent->velocity.z =
        static_cast<float>(ent->velocity.z - factor * sv_gravity.value * host_frametime);
}

void SV_CheckVelocity(EdictNum ent)
{
    for (int axis = 0; axis < 3; ++axis) {
        float& speed = ent->velocity[axis];
        // Repaired before the limits, because a NaN passes both comparisons. The limit holds for
        // each axis, not for the length of the velocity.
        RepairComponent(ent, speed, "velocity");
        RepairComponent(ent, ent->origin[axis], "origin");
        if (speed > sv_maxvelocity.value)
            speed = sv_maxvelocity.value;
        else if (speed < -sv_maxvelocity.value)
            speed = -sv_maxvelocity.value;
    }
}

int SV_FlyMove(EdictNum ent, float time, Trace* steptrace)
{
    const Vec3 entry_velocity = ent->velocity;
    // The velocity at the last progress. Planes met without moving in between all clip this one,
    // not each other's results.
    Vec3 base_velocity = entry_velocity;
    std::array<Vec3, MAX_BUMPS> normals; // of the planes hit since the last progress
    size_t num_normals = 0;
    int blocked = 0;
    const auto stop = [&](int result) {
        ent->velocity = {};
        return result;
    };

    for (int bump = 0; bump < MAX_BUMPS && ent->velocity != Vec3{}; ++bump) {
        const Trace trace = SV_TraceEntity(ent, ent->origin, ent->origin + ent->velocity * time);
        if (trace.all_solid)
            return stop(BLOCKED_BY_FLOOR | BLOCKED_BY_STEP);
        // Having moved, it has left the earlier planes behind, so they no longer limit the slide.
        if (trace.fraction > 0) {
            ent->origin = trace.end_pos;
            base_velocity = ent->velocity;
            num_normals = 0;
        }
        if (trace.fraction == 1)
            break;
        if (!trace.ent)
            Sys_Error("SV_FlyMove: !trace.ent");

        blocked |= NoteObstacle(ent, trace, steptrace);
        SV_Impact(ent, *trace.ent);
        // The touch functions may have freed it, and its velocity must then be left alone.
        if (ent.IsFree())
            break;
        // Takes off the part just used: of 0.1 seconds, a fraction of 0.25 leaves 0.075.
        time -= time * trace.fraction;

        normals[num_normals++] = trace.plane.normal;
        // A single plane always yields a slide. If two block each other, the move follows the
        // crease where they meet; with three or more it is a corner, and the entity stops.
        if (const auto slide = SlideAlongOne(base_velocity, {normals.data(), num_normals})) {
            ent->velocity = *slide;
        } else if (num_normals == 2) {
            const Vec3 crease = Cross(normals[0], normals[1]);
            ent->velocity = crease * Dot(crease, ent->velocity);
        } else {
            return stop(BLOCKED_BY_FLOOR | BLOCKED_BY_STEP | BLOCKED_IN_CORNER);
        }

        // Turning back would make it shiver in a sloping corner.
        if (Dot(ent->velocity, entry_velocity) <= 0)
            return stop(blocked);
    }
    return blocked;
}

Trace SV_PushEntity(EdictNum ent, Vec3 move)
{
    // Triggers and things that aren't solid pass through monsters, but a flying missile keeps its
    // own type whatever its solidity.
    int type = TRACE_NORMAL;
    if (ent->movetype == MOVETYPE_FLYMISSILE)
        type = TRACE_MISSILE;
    else if (ent->solid == SOLID_TRIGGER || ent->solid == SOLID_NOT)
        type = TRACE_NOMONSTERS;

    const Trace trace = SV_TraceEntity(ent, ent->origin, ent->origin + move, type);
    ent->origin = trace.end_pos;
    // Linked before the impact, so the touch functions find the entity where it ended up.
    SV_LinkEdict(ent, Touch::Triggers);
    if (trace.ent)
        SV_Impact(ent, *trace.ent);
    return trace;
}

void SV_Physics_Toss(EdictNum ent)
{
    // Something at rest still thinks, but doesn't move until its FLAG_ONGROUND is cleared.
    if (!SV_RunThink(ent) || ent->HasFlag(FLAG_ONGROUND))
        return;

    SV_CheckVelocity(ent);
    if (ent->movetype != MOVETYPE_FLY && ent->movetype != MOVETYPE_FLYMISSILE)
        SV_AddGravity(ent);
    ent->angles += SV_PerFrame(ent->angular_velocity);
    const Trace trace = SV_PushEntity(ent, SV_PerFrame(ent->velocity));
    if (trace.fraction == 1 || ent.IsFree())
        return;

    const bool bounces = ent->movetype == MOVETYPE_BOUNCE;
    // The touch functions have run by now, so this clips whatever velocity they left.
    ent->velocity = ClipVelocity(ent->velocity, trace.plane.normal, bounces ? BOUNCE_FACTOR : 1);
    // A bouncer that lands at 100 rebounds at 50, below MIN_BOUNCE_SPEED, and comes to rest; one
    // that lands at 200 rebounds at 100 and carries on.
    if (SV_IsFloor(trace.plane.normal) && (!bounces || ent->velocity.z < MIN_BOUNCE_SPEED)) {
        SV_StandOn(ent, *trace.ent);
        ent->velocity = {};
        ent->angular_velocity = {};
    }
    SV_CheckWaterTransition(ent);
}

void SV_CheckWaterTransition(EdictNum ent)
{
    const int contents = SV_PointContents(ent->origin);
    const bool first_check = ent->water_type == 0;
    const bool was_dry = ent->water_type == CONTENTS_EMPTY;
    const bool wet = SV_IsLiquid(contents);
    // Equal values mean a change: wet now and dry before, or dry now and wet before. The first
    // check has nothing to compare with and stays silent.
    if (!first_check && wet == was_dry)
        SV_StartSound(ent, 0, SPLASH_SOUND, DEFAULT_SOUND_VOLUME, DEFAULT_SOUND_ATTENUATION);

    // Game programs know these odd levels: 1 after the first check, and the contents when dry.
    if (first_check || wet) {
        ent->water_type = static_cast<float>(contents);
        ent->water_level = 1;
    } else {
        ent->water_type = CONTENTS_EMPTY;
        ent->water_level = static_cast<float>(contents);
    }
}
