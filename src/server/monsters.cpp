// A monster's steps on foot and in flight, and its search for a way to its goal.
#include "server/monsters.h"

#include "core/random.h"
#include "server/motion.h"

#include <algorithm>

namespace {

// Real directions run from 0 up to 315, so a negative value can't be mistaken for one.
constexpr float NO_DIRECTION = -1;
constexpr int COMPASS_STEP = 45;
constexpr float ALIGNED = 10; // a goal this near on an axis needs no move along it

// A flier keeps between these heights above its enemy.
constexpr float HOVER_LOW = 30;
constexpr float HOVER_HIGH = 40;
constexpr float HOVER_STEP = 8;

// Yaw 0 points along x and 90 along y. The step is level; any height comes from FlyStep or
// FindFooting.
Vec3 Heading(float yaw, float dist)
{
    const auto radians = static_cast<float>(yaw * RADIANS_PER_DEGREE);
    return {std::cos(radians) * dist, std::sin(radians) * dist, 0};
}

float HoverCorrection(EdictNum ent)
{
    // At 50 above the enemy the flier sinks by 8, at 20 it climbs by 8, and at 35 it stays level.
    const float height = ent->origin.z - NUM_FOR_EDICT(ent->enemy)->origin.z;
    return height > HOVER_HIGH ? -HOVER_STEP : height < HOVER_LOW ? HOVER_STEP : 0;
}

bool FlyStep(EdictNum ent, Vec3 move)
{
    const Vec3 target = ent->origin + move;
    // A fraction of 0 stands for a failed first try, so that a flier without an enemy goes
    // straight to the level move below. One with an enemy tries the height correction first.
    Trace trace{.fraction = 0};
    if (ent->enemy)
        trace = SV_TraceEntity(ent, ent->origin, target + Vec3{0, 0, HoverCorrection(ent)});
    if (trace.fraction != 1)
        trace = SV_TraceEntity(ent, ent->origin, target);

    // Only a complete move counts, and a swimmer may not end it out of the water.
    if (trace.fraction != 1 ||
        (ent->HasFlag(FLAG_SWIM) && SV_PointContents(trace.end_pos) == CONTENTS_EMPTY))
        return false;
    ent->origin = trace.end_pos;
    return true;
}

// Lowers the box onto the target from a stair above it to a stair below.
std::optional<Trace> FindFooting(EdictNum ent, Vec3 target)
{
    // For a target at height 100 the box is lowered from 118 to 82.
    Vec3 top = target + Vec3{0, 0, STEP_HEIGHT};
    const Vec3 bottom = top - Vec3{0, 0, 2 * STEP_HEIGHT};
    Trace trace = SV_TraceEntity(ent, top, bottom);
    if (trace.start_solid && !trace.all_solid) { // under a low ceiling
        // The second try starts at the target's own height, so it can still step down but no
        // longer up.
        top.z -= STEP_HEIGHT;
        trace = SV_TraceEntity(ent, top, bottom);
    }
    // A fraction of 1, with no ground found, is still returned; SV_MoveStep decides what a ledge
    // means.
    return trace.all_solid || trace.start_solid ? std::nullopt : std::optional(trace);
}

// One whose ground was already pulled away has FLAG_PARTIALGROUND, and may go anywhere.
bool SV_MoveStep(EdictNum ent, Vec3 move, bool relink)
{
    const auto moved = [&] {
        if (relink)
            SV_LinkEdict(ent, Touch::Triggers);
        return true;
    };
    if (ent->HasFlag(FLAG_FLY | FLAG_SWIM))
        return FlyStep(ent, move) && moved();

    const Vec3 old_origin = ent->origin;
    const std::optional<Trace> footing = FindFooting(ent, old_origin + move);
    if (!footing)
        return false;
    // Nothing lies within a stair below. Only a monster on partial ground may go over the edge: it
    // keeps its height, and losing FLAG_ONGROUND lets physics make it fall.
    if (footing->fraction == 1) {
        if (!ent->HasFlag(FLAG_PARTIALGROUND))
            return false;
        ent->origin += move;
        moved();
        ent->ClearFlag(FLAG_ONGROUND);
        return true;
    }

    // SV_CheckBottom reads the origin, so the monster is placed first and put back if too little
    // ground is under it.
    ent->origin = footing->end_pos;
    if (SV_CheckBottom(ent)) {
        ent->ClearFlag(FLAG_PARTIALGROUND);
        ent->ground_entity = *footing->ent;
    } else if (!ent->HasFlag(FLAG_PARTIALGROUND)) {
        ent->origin = old_origin;
        return false;
    }
    return moved();
}

// A free way counts as success even while the monster is still turning to it on the spot.
bool SV_StepDirection(EdictNum ent, float yaw, float dist)
{
    ent->ideal_yaw = yaw;
    SV_ChangeYaw(ent);

    const Vec3 old_origin = ent->origin;
    // Not linked here, because the step may be undone below; the one link at the end covers either
    // outcome, a blocked step included.
    const bool free = SV_MoveStep(ent, Heading(yaw, dist), false);
    const float unturned = ent->angles[YAW] - ent->ideal_yaw;
    // A yaw of 90 with an ideal of 0 differs by 90, so the step is undone. A yaw of 350 differs by
    // 350, which is only 10 the other way round, and the step stays.
    if (free && unturned > COMPASS_STEP && unturned < 360 - COMPASS_STEP)
        ent->origin = old_origin;
    SV_LinkEdict(ent, Touch::Triggers);
    return free;
}

float DirectionAlong(float distance, float positive, float negative)
{
    return distance > ALIGNED ? positive : distance < -ALIGNED ? negative : NO_DIRECTION;
}

// South-west is 215, not 225: monsters' routes through existing levels depend on it.
float Diagonal(float dirx, float diry)
{
    if (dirx == NO_DIRECTION || diry == NO_DIRECTION)
        return NO_DIRECTION;
    // Here dirx is 0 or 180 and diry 90 or 270, so 0 with 270 gives 315.
    if (dirx == 0)
        return diry == 90 ? 45 : 315;
    return diry == 90 ? 135 : 215;
}

bool CoinFlip()
{
    return (Sys_Rand() & 1) != 0;
}

// Tries the ways toward the goal, then the old way, then all others, and turns back last.
void SV_NewChaseDir(EdictNum actor, EdictNum goal, float dist)
{
    // The old yaw is cut down to a multiple of 45: 100 becomes 90, and its turnaround 270.
    const float olddir = AngleMod(std::trunc(actor->ideal_yaw / COMPASS_STEP) * COMPASS_STEP);
    const float turnaround = AngleMod(olddir - 180);
    // A successful call has already moved the monster, so the search must stop at the first one.
    const auto go = [&](float dir) {
        return dir != NO_DIRECTION && dir != turnaround && SV_StepDirection(actor, dir, dist);
    };

    const Vec3 delta = goal->origin - actor->origin;
    // A goal 100 along x and -50 along y gives 0 and 270, and the diagonal 315 is tried first.
    float first = DirectionAlong(delta.x, 0, 180);
    float second = DirectionAlong(delta.y, 90, 270);
    if (go(Diagonal(first, second)))
        return;
    // The longer axis goes first if it is y, otherwise the coin decides. The coin comes first in
    // the test, so a random number is drawn in both cases.
    if (CoinFlip() || std::abs(delta.y) > std::abs(delta.x))
        std::swap(first, second);
    if (go(first) || go(second) || go(olddir))
        return;

    const bool rising = CoinFlip();
    // Covers all eight directions, from 0 up to 315 or from 315 down to 0.
    for (int dir = 0; dir < 360; dir += COMPASS_STEP) {
        if (go(static_cast<float>(rising ? dir : 360 - COMPASS_STEP - dir)))
            return;
    }
    if (SV_StepDirection(actor, turnaround, dist))
        return;

    // Every failed try has overwritten ideal_yaw, so the old direction is restored. A monster
    // stuck over an edge gets the flag that lets SV_MoveStep take it off.
    actor->ideal_yaw = olddir;
    if (!SV_CheckBottom(actor))
        actor->SetFlag(FLAG_PARTIALGROUND);
}

bool IsWithinReach(EdictNum ent, EdictNum goal, float dist)
{
    const Vec3 reach{dist, dist, dist};
    return SV_AbsBox(goal).Overlaps({ent->abs_min - reach, ent->abs_max + reach});
}

} // namespace

bool SV_CheckBottom(EdictNum ent)
{
    const Vec3 mins = ent->origin + ent->mins;
    const Vec3 maxs = ent->origin + ent->maxs;
    const std::array<Vec3, 4> corners{{{mins.x, mins.y, mins.z},
                                       {mins.x, maxs.y, mins.z},
                                       {maxs.x, mins.y, mins.z},
                                       {maxs.x, maxs.y, mins.z}}};
    const auto on_world = [](Vec3 corner) {
        return SV_PointContents(corner - Vec3{0, 0, 1}) == CONTENTS_SOLID;
    };
    // The cheap test: solid one unit below all four corners settles it without a trace.
    if (std::all_of(corners.begin(), corners.end(), on_world))
        return true;

    const auto probe = [&](Vec3 from) {
        return SV_TraceLine(from, from - Vec3{0, 0, 2 * STEP_HEIGHT}, TRACE_NOMONSTERS, ent);
    };
    const Trace middle = probe({(mins.x + maxs.x) * 0.5f, (mins.y + maxs.y) * 0.5f, mins.z});
    const auto overhangs = [&](Vec3 corner) {
        const Trace trace = probe(corner);
        // With the middle's ground at 100, a corner at 85 passes and one at 80 fails. Ground
        // higher than the middle's never counts against a corner.
        return trace.fraction == 1 || middle.end_pos.z - trace.end_pos.z > STEP_HEIGHT;
    };
    return middle.fraction != 1 && std::none_of(corners.begin(), corners.end(), overhangs);
}

bool SV_StepToward(EdictNum ent, float yaw, float dist)
{
    return SV_MoveStep(ent, Heading(yaw, dist), true);
}

void SV_ChangeYaw(EdictNum ent)
{
    const float current = AngleMod(ent->angles[YAW]);
    if (current == ent->ideal_yaw)
        return;

    // Takes the shorter way round: from 350 to 10 the difference of -340 becomes 20, and a
    // yaw_speed of 15 then stops the turn at about 5.
    float turn = ent->ideal_yaw - current;
    if (turn >= 180)
        turn -= 360;
    else if (turn <= -180)
        turn += 360;
    turn = turn > 0 ? std::min(turn, ent->yaw_speed) : std::max(turn, -ent->yaw_speed);
    ent->angles[YAW] = AngleMod(current + turn);
}

void SV_ChaseGoal(EdictNum ent, float dist)
{
    const EdictNum goal = NUM_FOR_EDICT(ent->goal_entity);
    if (ent->enemy && IsWithinReach(ent, goal, dist))
        return;

    // One time in four the old direction isn't even tried, so that a monster with a free way still
    // turns toward a goal that has moved.
    const bool reconsider = (Sys_Rand() & 3) == 1;
    if (reconsider || !SV_StepDirection(ent, ent->ideal_yaw, dist))
        SV_NewChaseDir(ent, goal, dist);
}
