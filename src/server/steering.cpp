// Friction and acceleration on the ground, in the air and under water.
#include "server/steering.h"

#include "core/clock.h"
#include "server/roll.h"
#include "server/rules.h"
#include "server/server.h"
#include "server/trace.h"

#include <algorithm>

namespace {

constexpr double PUNCH_DECAY = 10; // degrees a second
constexpr float BODY_ROLL_SCALE = 4;
constexpr float BODY_PITCH_DIVISOR = 3;

constexpr float SINK_SPEED = 60;
constexpr double SWIM_SPEED_SCALE = 0.7;
constexpr float AIR_CONTROL_SPEED = 30;

// How far ahead, and how far down, friction looks for a ledge.
constexpr float LEDGE_DISTANCE = 16;
constexpr float LEDGE_DEPTH = 34;

// Where the player wants to go, within the speed limit.
struct Wish {
    Vec3 velocity;
    Vec3 direction;
    float speed;
};

Wish LimitedWish(Vec3 velocity)
{
    Wish wish{velocity, velocity};
    wish.speed = NormalizeVector(wish.direction);
    if (wish.speed > sv_maxspeed.value) {
        wish.velocity *= sv_maxspeed.value / wish.speed;
        wish.speed = sv_maxspeed.value;
    }
    return wish;
}

// Gains speed, but no more than `shortfall`. Callers multiply the gain out themselves: the ground's
// factors come in another order than those of air and water, and the rounding follows the order.
void Accelerate(EdictNum player, Vec3 direction, double gain, float shortfall)
{
    if (shortfall <= 0)
        return;
    player->velocity += direction * std::min(static_cast<float>(gain), shortfall);
}

// Takes `control` times `friction` a second off a speed, and returns what is left.
float Brake(EdictNum player, float speed, float control, float friction)
{
    const float left =
        std::max(static_cast<float>(speed - host_frametime * control * friction), 0.0f);
    player->velocity *= left / speed;
    return left;
}

void ApplyGroundFriction(EdictNum player)
{
    const Vec3 velocity = player->velocity;
    const float speed = Length({velocity.x, velocity.y, 0});
    if (speed == 0)
        return;

    const Vec3 ahead = player->origin + Vec3{velocity.x / speed * LEDGE_DISTANCE,
                                             velocity.y / speed * LEDGE_DISTANCE, player->mins.z};
    const Trace ground =
        SV_TraceLine(ahead, ahead - Vec3{0, 0, LEDGE_DEPTH}, TRACE_NOMONSTERS, player);
    const float friction = sv_friction.value * (ground.fraction == 1 ? edgefriction.value : 1);
    Brake(player, speed, std::max(speed, sv_stopspeed.value), friction);
}

void SV_WaterMove(EdictNum player, const MoveCommand& cmd)
{
    const Axes axes = AngleToAxes(player->view_angle);
    const bool idle = cmd.forwardmove == 0 && cmd.sidemove == 0 && cmd.upmove == 0;
    Vec3 wanted = axes.forward * cmd.forwardmove + axes.right * cmd.sidemove;
    wanted.z += idle ? -SINK_SPEED : cmd.upmove;
    Wish wish = LimitedWish(wanted);
    const auto wishspeed = static_cast<float>(wish.speed * SWIM_SPEED_SCALE);

    float speed = Length(player->velocity);
    if (speed != 0)
        speed = Brake(player, speed, speed, sv_friction.value);
    if (wishspeed == 0)
        return;
    NormalizeVector(wish.velocity);
    Accelerate(player, wish.velocity, sv_accelerate.value * wishspeed * host_frametime,
               wishspeed - speed);
}

void SV_AirMove(EdictNum player, const MoveCommand& cmd)
{
    // Just after a teleport, a player cannot back into the teleporter again.
    const bool held = sv.time < player->teleport_time && cmd.forwardmove < 0;
    const Axes axes = AngleToAxes(player->angles);
    Vec3 wanted = axes.forward * (held ? 0 : cmd.forwardmove) + axes.right * cmd.sidemove;
    wanted.z = player->movetype == MOVETYPE_WALK ? 0 : cmd.upmove;
    const Wish wish = LimitedWish(wanted);

    if (player->movetype == MOVETYPE_NOCLIP) {
        player->velocity = wish.velocity;
    } else if (player->HasFlag(FLAG_ONGROUND)) {
        ApplyGroundFriction(player);
        Accelerate(player, wish.direction, sv_accelerate.value * host_frametime * wish.speed,
                   wish.speed - Dot(player->velocity, wish.direction));
    } else {
        // Only the speed along the wish is capped, so turning in the air can gain speed.
        Vec3 direction = wish.velocity;
        const float cap = std::min(NormalizeVector(direction), AIR_CONTROL_SPEED);
        Accelerate(player, direction, sv_accelerate.value * wish.speed * host_frametime,
                   cap - Dot(player->velocity, direction));
    }
}

// The game program has thrown the player at a bank; he has no control until he is out.
void ContinueWaterJump(EdictNum player)
{
    if (sv.time > player->teleport_time || player->water_level == 0) {
        player->ClearFlag(FLAG_WATERJUMP);
        player->teleport_time = 0;
    }
    player->velocity.x = player->move_dir.x;
    player->velocity.y = player->move_dir.y;
}

void DecayPunch(EdictNum player)
{
    const float length = NormalizeVector(player->punch_angle);
    player->punch_angle *=
        std::max(static_cast<float>(length - PUNCH_DECAY * host_frametime), 0.0f);
}

void TurnBody(EdictNum player)
{
    player->angles[ROLL] = V_RollForVelocity(player->angles, player->velocity) * BODY_ROLL_SCALE;
    if (player->fix_angle != 0)
        return;
    const Vec3 view = player->view_angle + player->punch_angle;
    player->angles[PITCH] = -view[PITCH] / BODY_PITCH_DIVISOR;
    player->angles[YAW] = view[YAW];
}

} // namespace

void SV_ClientThink(EdictNum player, const MoveCommand& cmd)
{
    if (player->movetype == MOVETYPE_NONE)
        return;
    DecayPunch(player);
    if (player->health <= 0)
        return;

    TurnBody(player);
    if (player->HasFlag(FLAG_WATERJUMP))
        ContinueWaterJump(player);
    else if (player->water_level >= 2 && player->movetype != MOVETYPE_NOCLIP)
        SV_WaterMove(player, cmd);
    else
        SV_AirMove(player, cmd);
}
