// Interpolation between the server's last two messages, and the lights and trails of entities.
#include "client/entities.h"

#include "client/lights.h"
#include "client/view.h"
#include "core/command.h"
#include "core/console.h"
#include "core/random.h"
#include "models/model.h"
#include "renderer/efrags.h"
#include "renderer/particles.h"
#include "renderer/video.h"
#include "scene/scene.h"
#include "server/server.h"

#include <algorithm>

namespace {

// Places entities between the server's last two messages, once a frame, and gathers those to be
// drawn. CL_RelinkEntities turns the client's clock into one fraction, which then serves the
// velocity, the view of a demo and the entities alike. An entity that the newest message left out
// loses its model; the others are moved and then get their lights and trails. Pairs of values are
// kept newest first, so index 0 is the latest message and index 1 the one before.
constexpr double MAX_LERP_SECONDS = 0.1; // a longer gap means lost messages
// For an interval of 0.1 seconds this allows the clock 1 millisecond on either side.
constexpr double CLOCK_TOLERANCE = 0.01; // of a message interval
constexpr float TELEPORT_DISTANCE = 100;
constexpr int ITEM_DEGREES_PER_SECOND = 100;

constexpr Vec3 CHEST_HEIGHT{0, 0, 16};
constexpr float MUZZLE_DISTANCE = 18;

struct Trail {
    ModelFlags flag;
    TrailType type;
};

// A model with several flags leaves the first of these.
constexpr std::array TRAILS{
    Trail{MODEL_GIB, TrailType::Gib},         Trail{MODEL_ZOMBIE_GIB, TrailType::ZombieGib},
    Trail{MODEL_TRACER, TrailType::Tracer},   Trail{MODEL_TRACER2, TrailType::Tracer2},
    Trail{MODEL_ROCKET, TrailType::Rocket},   Trail{MODEL_GRENADE, TrailType::Grenade},
    Trail{MODEL_TRACER3, TrailType::Tracer3},
};

Cvar cl_nolerp{"cl_nolerp", "0"};

// How far the client's clock has come from the older message to the newer, from 0 to 1. A clock
// that has strayed outside them is pulled back.
float LerpFraction()
{
    auto interval = static_cast<float>(cl.mtime[0] - cl.mtime[1]);
    // Here the newest message is shown as it is and the clock jumps to it. Two messages with the
    // same time must end up here, as the interval is a divisor below.
    if (interval == 0 || cl_nolerp.value != 0 || cls.timedemo || sv.active) {
        cl.time = cl.mtime[0];
        return 1;
    }
    if (interval > MAX_LERP_SECONDS) {
        // Only the older time moves. Messages at 9.5 and 10.0 are treated as 9.9 and 10.0, so a
        // clock at 9.95 gives one half.
        cl.mtime[1] = cl.mtime[0] - MAX_LERP_SECONDS;
        interval = MAX_LERP_SECONDS;
    }

    const double fraction = (cl.time - cl.mtime[1]) / interval;
    // At a fraction of 1.005 the clock is left alone, and at 1.02 it is set to the newest message.
    // The result is clamped in both cases, so entities never run past the newest position.
    if (fraction < -CLOCK_TOLERANCE)
        cl.time = cl.mtime[1];
    else if (fraction > 1 + CLOCK_TOLERANCE)
        cl.time = cl.mtime[0];
    return static_cast<float>(std::clamp(fraction, 0.0, 1.0));
}

// 0 gives the older value and 1 the newest.
Vec3 Lerp(const std::array<Vec3, 2>& newest_first, float fraction)
{
    return newest_first[1] + (newest_first[0] - newest_first[1]) * fraction;
}

// Each angle turns the short way round.
Vec3 LerpAngles(const std::array<Vec3, 2>& newest_first, float fraction)
{
    Vec3 turn = newest_first[0] - newest_first[1];
    for (int axis = 0; axis < 3; ++axis) {
        // From 350 to 10 degrees the difference is -340, which becomes 20, so halfway is 360 and
        // not 180. One correction is enough as long as both angles lie within the same full turn.
        if (turn[axis] > 180)
            turn[axis] -= 360;
        else if (turn[axis] < -180)
            turn[axis] += 360;
    }
    return newest_first[1] + turn * fraction;
}

void Place(Entity& entity, float fraction)
{
    // With forcelink set the older position is not used at all, and the entity appears directly at
    // the newest one.
    if (entity.forcelink) {
        entity.origin = entity.msg_origins[0];
        entity.angles = entity.msg_angles[0];
        return;
    }

    const Vec3 step = entity.msg_origins[0] - entity.msg_origins[1];
    // A move of more than 100 units along one axis counts as a jump: 120 along x is shown at once,
    // not as a slide. The angles then jump too, as they use the same fraction.
    if (std::max({std::abs(step.x), std::abs(step.y), std::abs(step.z)}) > TELEPORT_DISTANCE)
        fraction = 1;
    entity.origin = Lerp(entity.msg_origins, fraction);
    entity.angles = LerpAngles(entity.msg_angles, fraction);
}

// Returns the light so that a caller can set more of it, as the muzzle flash does with minlight.
DynamicLight& Glow(int owner, Vec3 origin, int radius, double seconds)
{
    DynamicLight& light = CL_AllocDlight(owner);
    light.origin = origin;
    light.radius = static_cast<float>(radius);
    light.die = static_cast<float>(cl.time + seconds);
    return light;
}

// Adds 0 to 31, so 200 gives 200 to 231, with a new value in each frame.
int Flicker(int radius)
{
    return radius + (Sys_Rand() & 31);
}

void ShowEffects(const Entity& entity, int number)
{
    if (entity.effects & EFFECT_BRIGHTFIELD)
        R_BrightField(entity.origin);
    if (entity.effects & EFFECT_MUZZLEFLASH) {
        const Vec3 muzzle =
            entity.origin + CHEST_HEIGHT + AngleToAxes(entity.angles).forward * MUZZLE_DISTANCE;
        Glow(number, muzzle, Flicker(200), 0.1).minlight = 32;
    }
    // These two last a thousandth of a second because they are made again in each frame while the
    // effect is set. The muzzle flash above outlives its frame by up to a tenth of a second.
    if (entity.effects & EFFECT_BRIGHTLIGHT)
        Glow(number, entity.origin + CHEST_HEIGHT, Flicker(400), 0.001);
    if (entity.effects & EFFECT_DIMLIGHT)
        Glow(number, entity.origin, Flicker(200), 0.001);
}

// The trail runs from where the entity was last placed to where it is now, so it has no gaps
// between frames.
void LeaveTrail(const Entity& entity, int number, Vec3 from)
{
    for (const Trail& trail : TRAILS) {
        if (!(entity.model->flags & trail.flag))
            continue;
        R_ParticleTrail(from, entity.origin, trail.type);
        if (trail.type == TrailType::Rocket)
            Glow(number, entity.origin, 200, 0.01);
        return;
    }
}

void Relink(Entity& entity, int number, float fraction)
{
    if (!entity.model) {
        // An entity that has lost its model still needs to be taken out of the places it was
        // linked into.
        if (entity.forcelink)
            R_UnlinkEntityFragments(entity);
        return;
    }
    // The exact comparison works because LerpFraction changes only the older of the two times.
    if (entity.msgtime != cl.mtime[0]) { // the server left it out: it is gone, or out of sight
        entity.model = nullptr;
        return;
    }

    // Kept before Place overwrites it, as the trail starts here.
    const Vec3 old_origin = entity.origin;
    Place(entity, fraction);
    // Cleared only after Place has looked at it.
    entity.forcelink = false;
    // Replaces the yaw from the server, so that all such items turn in step. At 4.5 seconds it is
    // 450 degrees, which is 90.
    if (entity.model->flags & MODEL_ROTATE)
        entity.angles[YAW] = AngleMod(static_cast<float>(ITEM_DEGREES_PER_SECOND * cl.time));
    ShowEffects(entity, number);
    LeaveTrail(entity, number, old_origin);

    // The player's own entity is left out unless the chase view is on, but its lights and trail
    // were made above.
    if (number != cl.viewentity || chase_active.value != 0)
        cl_visible_entities.push_back(&entity);
}

void CL_PrintEntities_f()
{
    for (const auto& [number, entity] : cl_entities) {
        if (!entity.model) {
            Con_Printf("%3i:EMPTY\n", number);
            continue;
        }
        Con_Printf("%3i:%s:%2i  (%5.1f,%5.1f,%5.1f) [%5.1f %5.1f %5.1f]\n", number,
                   entity.model->name.c_str(), entity.frame, entity.origin.x, entity.origin.y,
                   entity.origin.z, entity.angles.x, entity.angles.y, entity.angles.z);
    }
}

} // namespace

void CL_InitEntities()
{
    Cvar_RegisterVariable(cl_nolerp);
    Cmd_AddCommand("entities", CL_PrintEntities_f);
}

Entity& CL_EntityNum(int number)
{
    // An entity is created when its number is first asked for, and an existing one is returned
    // unchanged.
    return cl_entities.try_emplace(number, Entity{.colormap = vid.colormap}).first->second;
}

void CL_RelinkEntities()
{
    // Must come first: it may correct cl.time, which the lights and turning items use.
    const float fraction = LerpFraction();
    cl.velocity = Lerp(cl.mvelocity, fraction);
    // A demo brings the recorded view with it; otherwise the angles are left as they are.
    if (cls.demoplayback)
        cl.viewangles = LerpAngles(cl.mviewangles, fraction);

    cl_visible_entities.clear();
    for (auto& [number, entity] : cl_entities) {
        // Number 0 is the world, which does not move.
        if (number != 0)
            Relink(entity, number, fraction);
    }
}
