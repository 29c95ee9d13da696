// A player's body: wading, getting unstuck, and walking up stairs.
#include "server/physics.h"

#include "core/console.h"
#include "core/error.h"
#include "server/calls.h"
#include "server/motion.h"
#include "server/rules.h"

namespace {

constexpr float NO_PROGRESS = 0.03125f;
constexpr float NUDGE_SECONDS = 0.1f;
constexpr float NUDGE_SUCCESS = 4; // units moved
constexpr std::array<Vec3, 8> NUDGES{
    {{2, 0}, {0, 2}, {-2, 0}, {0, -2}, {2, 2}, {-2, 2}, {2, -2}, {-2, -2}}};

// The level counts how many of feet, waist and eyes are in a liquid.
void SV_CheckWater(EdictNum ent)
{
    ent->water_level = 0;
    ent->water_type = CONTENTS_EMPTY;
    const Vec3 origin = ent->origin;
    for (const float z : {origin.z + ent->mins.z + 1, origin.z + (ent->mins.z + ent->maxs.z) * 0.5f,
                          origin.z + ent->view_offset.z}) {
        const int contents = SV_PointContents({origin.x, origin.y, z});
        if (!SV_IsLiquid(contents))
            return;
        if (ent->water_level == 0)
            ent->water_type = static_cast<float>(contents);
        ent->water_level += 1;
    }
}

bool TryEscapeTo(EdictNum ent, Vec3 origin)
{
    if (SV_IsInSolid(ent, origin))
        return false;
    ent->origin = origin;
    Con_DPrintf("Unstuck.\n");
    SV_LinkEdict(ent, Touch::Triggers);
    return true;
}

void SV_CheckStuck(EdictNum ent)
{
    if (!SV_IsInSolid(ent, ent->origin)) {
        ent->old_origin = ent->origin;
        return;
    }
    if (TryEscapeTo(ent, ent->old_origin))
        return;
    for (int z = 0; z < static_cast<int>(STEP_HEIGHT); ++z) {
        for (const float x : {-1.0f, 0.0f, 1.0f}) {
            for (const float y : {-1.0f, 0.0f, 1.0f}) {
                if (TryEscapeTo(ent, ent->origin + Vec3{x, y, static_cast<float>(z)}))
                    return;
            }
        }
    }
    Con_DPrintf("player is stuck.\n");
}

float LargestHorizontal(Vec3 v)
{
    return std::max(std::abs(v.x), std::abs(v.y));
}

// The seam of two sloping planes can stop a move that a small sidestep lets through.
int NudgeFree(EdictNum ent, Vec3 level_velocity)
{
    const Vec3 start = ent->origin;
    for (const Vec3 nudge : NUDGES) {
        SV_PushEntity(ent, nudge);
        ent->velocity = level_velocity;
        const int blocked = SV_FlyMove(ent, NUDGE_SECONDS);
        if (LargestHorizontal(ent->origin - start) > NUDGE_SUCCESS)
            return blocked;
        ent->origin = start;
    }
    ent->velocity = {};
    return BLOCKED_BY_FLOOR | BLOCKED_BY_STEP | BLOCKED_IN_CORNER;
}

// The more squarely a player faces a wall, the less he slides along it.
void ApplyWallFriction(EdictNum ent, Vec3 normal)
{
    const float facing = Dot(normal, AngleToAxes(ent->view_angle).forward) + 0.5f;
    if (facing >= 0)
        return;
    const Vec3 along = ent->velocity - normal * Dot(normal, ent->velocity);
    ent->velocity.x = along.x * (1 + facing);
    ent->velocity.y = along.y * (1 + facing);
}

bool MayStep(EdictNum ent, bool was_on_ground)
{
    return (was_on_ground || ent->water_level != 0) && ent->movetype == MOVETYPE_WALK &&
           sv_nostep.value == 0 && !ent->HasFlag(FLAG_WATERJUMP);
}

// Makes the move again a step higher, then comes back down. Returns whether it landed on a floor.
bool StepUp(EdictNum ent, Vec3 origin, Vec3 velocity, Trace& steptrace)
{
    const Vec3 level_velocity{velocity.x, velocity.y, 0};
    ent->origin = origin;
    SV_PushEntity(ent, {0, 0, STEP_HEIGHT});
    ent->velocity = level_velocity;
    int blocked = SV_FlyMove(ent, static_cast<float>(host_frametime), &steptrace);
    if (blocked != 0 && LargestHorizontal(ent->origin - origin) < NO_PROGRESS)
        blocked = NudgeFree(ent, level_velocity);
    if (blocked & BLOCKED_BY_STEP)
        ApplyWallFriction(ent, steptrace.plane.normal);

    const auto descent = static_cast<float>(velocity.z * host_frametime - STEP_HEIGHT);
    const Trace landing = SV_PushEntity(ent, {0, 0, descent});
    if (!SV_IsFloor(landing.plane.normal))
        return false;

    // It is the walker's solidity that is tested, so a player is on the ground only from the next
    // frame on. The feel of stairs depends on that.
    if (ent->solid == SOLID_BSP)
        SV_StandOn(ent, landing.ent.value_or(WORLD));
    return true;
}

void SV_WalkMove(EdictNum ent)
{
    const bool was_on_ground = ent->HasFlag(FLAG_ONGROUND);
    ent->ClearFlag(FLAG_ONGROUND);
    const Vec3 origin = ent->origin;
    const Vec3 velocity = ent->velocity;

    Trace steptrace;
    const int blocked = SV_FlyMove(ent, static_cast<float>(host_frametime), &steptrace);
    if (!(blocked & BLOCKED_BY_STEP) || !MayStep(ent, was_on_ground))
        return;

    const Vec3 nostep_origin = ent->origin;
    const Vec3 nostep_velocity = ent->velocity;
    if (!StepUp(ent, origin, velocity, steptrace)) {
        ent->origin = nostep_origin;
        ent->velocity = nostep_velocity;
    }
}

void Walk(EdictNum ent)
{
    SV_CheckWater(ent);
    if (ent->water_level <= 1 && !ent->HasFlag(FLAG_WATERJUMP))
        SV_AddGravity(ent);
    SV_CheckStuck(ent);
    SV_WalkMove(ent);
}

// Returns false when the player's own think function has freed him.
bool ThinkAndMove(EdictNum ent)
{
    const int movetype = ToInt(ent->movetype);
    if (movetype == MOVETYPE_TOSS || movetype == MOVETYPE_BOUNCE) {
        SV_Physics_Toss(ent);
        return true;
    }
    if (movetype != MOVETYPE_NONE && movetype != MOVETYPE_WALK && movetype != MOVETYPE_FLY &&
        movetype != MOVETYPE_NOCLIP)
        Sys_Error("SV_Physics_client: bad movetype %i", movetype);

    if (!SV_RunThink(ent))
        return false;
    if (movetype == MOVETYPE_WALK)
        Walk(ent);
    else if (movetype == MOVETYPE_FLY)
        SV_FlyMove(ent, static_cast<float>(host_frametime));
    else if (movetype == MOVETYPE_NOCLIP)
        ent->origin += SV_PerFrame(ent->velocity);
    return true;
}

} // namespace

void SV_Physics_client(EdictNum ent)
{
    SV_CallFor(ent, progs_globals->player_pre_think);
    SV_CheckVelocity(ent);
    if (!ThinkAndMove(ent))
        return;
    SV_LinkEdict(ent, Touch::Triggers);
    SV_CallFor(ent, progs_globals->player_post_think);
}
