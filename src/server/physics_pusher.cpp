// Doors, lifts and trains: they move regardless of the world, carry what stands on them and shove
// what is in their way.
#include "server/physics.h"

#include "server/calls.h"
#include "server/motion.h"

#include <algorithm>
#include <vector>

namespace {

struct Pushed {
    EdictNum ent;
    Vec3 origin; // before the push
};

// What the current push has moved. Pushes never nest: the game program cannot start one.
std::vector<Pushed> pushed;

bool CanBePushed(EdictNum ent)
{
    return !ent.IsFree() && ent->movetype != MOVETYPE_PUSH && ent->movetype != MOVETYPE_NONE &&
           ent->movetype != MOVETYPE_NOCLIP;
}

bool Rides(EdictNum ent, EdictNum pusher)
{
    return ent->HasFlag(FLAG_ONGROUND) && ent->ground_entity == EdictRef(pusher);
}

// Faces that only touch do not count here.
bool IsInTheWay(EdictNum ent, const Box& destination)
{
    for (int axis = 0; axis < 3; ++axis) {
        if (ent->abs_min[axis] >= destination.maxs[axis] ||
            ent->abs_max[axis] <= destination.mins[axis])
            return false;
    }
    return SV_IsInSolid(ent, ent->origin);
}

// Returns false when the entity cannot give way.
bool Shove(EdictNum ent, EdictNum pusher, Vec3 move)
{
    if (ent->movetype != MOVETYPE_WALK)
        ent->ClearFlag(FLAG_ONGROUND);
    pushed.push_back({ent, ent->origin});

    pusher->solid = SOLID_NOT;
    SV_PushEntity(ent, move);
    pusher->solid = SOLID_BSP;

    if (!SV_IsInSolid(ent, ent->origin) || ent->mins.x == ent->maxs.x)
        return true;
    if (ent->solid != SOLID_NOT && ent->solid != SOLID_TRIGGER)
        return false;
    ent->mins = ent->maxs = {0, 0, ent->mins.z}; // a corpse is crushed to a point
    return true;
}

void PutBack(const Pushed& moved, Touch touch)
{
    moved.ent->origin = moved.origin;
    SV_LinkEdict(moved.ent, touch);
}

// The blocker is the last entity that was pushed.
void UndoBlockedPush(const Pushed& before, float movetime)
{
    const EdictNum pusher = before.ent;
    PutBack(pushed.back(), Touch::Triggers);
    PutBack(before, Touch::Nothing);
    pusher->local_time -= movetime;

    if (pusher->blocked) {
        progs_globals->self = pusher;
        progs_globals->other = pushed.back().ent;
        PR_ExecuteProgram(pusher->blocked);
    }
    for (const Pushed& moved : pushed)
        PutBack(moved, Touch::Nothing);
}

void SV_PushMove(EdictNum pusher, float movetime)
{
    pusher->local_time += movetime;
    if (pusher->velocity == Vec3{})
        return;

    const Vec3 move = pusher->velocity * movetime;
    const Box destination{pusher->abs_min + move, pusher->abs_max + move};
    const Pushed before{pusher, pusher->origin};
    pusher->origin += move;
    SV_LinkEdict(pusher, Touch::Nothing);

    pushed.clear();
    for (EdictNum ent{1}; ent.number < num_edicts; ++ent.number) {
        if (!CanBePushed(ent) || !(Rides(ent, pusher) || IsInTheWay(ent, destination)))
            continue;
        if (!Shove(ent, pusher, move)) {
            UndoBlockedPush(before, movetime);
            return;
        }
    }
}

} // namespace

void SV_Physics_Pusher(EdictNum pusher)
{
    // It moves only up to the moment of its next think, so that it stops exactly where planned.
    const float started = pusher->local_time;
    const float due = pusher->next_think;
    const float movetime = due < started + host_frametime ? std::max(due - started, 0.0f)
                                                          : static_cast<float>(host_frametime);
    if (movetime != 0)
        SV_PushMove(pusher, movetime);

    if (due > started && due <= pusher->local_time) {
        pusher->next_think = 0;
        progs_globals->other = WORLD;
        SV_CallFor(pusher, pusher->think);
    }
}
