// The recipes of the particle effects. The game draws from the same random sequence, so the order
// of the draws matters: each has a statement of its own, or stands in a braced list.
#include "renderer/particles.h"

#include "core/message.h"
#include "core/random.h"
#include "renderer/normals.h"
#include "renderer/particle_ramps.h"
#include "scene/scene.h"

#include <algorithm>

namespace {

// The first of the palette entries among which an effect picks.
constexpr int TELEPORT_COLORS = 7;
// TrailType::Tracer starts here. ShapeTracer adds 0 or 8 to a start, so such a trail shows entries
// 52 and 60.
constexpr int TRACER_COLORS = 52;
// R_TwoColorBurst adds 0 to 5 to this start and to the cold one, so a burst mixes entries 66 to 71
// with 150 to 155.
constexpr int WARM_BLOB_COLORS = 66;
constexpr int BLOOD_COLORS = 67;
constexpr int COLD_BLOB_COLORS = 150;
constexpr int TRACER3_COLORS = 152;
constexpr int LAVA_COLORS = 224;
constexpr int TRACER2_COLORS = 230;

// How much of a path's length each particle uses up in R_ParticleTrail, not how far apart the
// particles stand.
constexpr float TRAIL_SPACING = 3;

// Counts tracer particles over all trails and is never reset, so a new trail carries on the
// alternation of sides and colours where the last one stopped.
unsigned r_tracercount = 0;

// From 0 to below `count`.
int Random(int count)
{
    // The count must be above 0, since a remainder by 0 is undefined. Each call takes exactly one
    // draw from the shared sequence.
    return Sys_Rand() % count;
}

// One of `count` whole numbers around 0.
float Spread(int count)
{
    // For an even count the range leans one to the negative side: 6 gives -3 to 2, and 16 gives -8
    // to 7.
    const int half = count / 2;
    return static_cast<float>(Random(count) - half);
}

// Takes three draws, for x, y and z in that order. The braces guarantee it; as plain function
// arguments the draws could come in any order.
Vec3 Jitter(Vec3 origin, int width)
{
    return origin + Vec3{Spread(width), Spread(width), Spread(width)};
}

// Its arguments are evaluated in no fixed order, so a caller may pass at most one random draw
// among them.
Vec3 ToVector(int x, int y, int z)
{
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

// The sum is made in double and only then narrowed to the float that a particle's time of death is
// kept in.
float TimeAfter(double seconds)
{
    return static_cast<float>(cl.time + seconds);
}

// Has `shape` fill in each of `count` new particles, given its number.
template <typename Shape>
void Spawn(int count, Shape shape)
{
    for (int number = 0; number < count; number++) {
        Particle* particle = R_AllocParticle();
        // A full pool ends the whole effect. The shapes of the particles left over never run, so
        // their random draws are not taken either.
        if (!particle)
            return;
        shape(*particle, number);
    }
}

// Draws position and velocity by turns, one axis after another: six draws in all. The offsets run
// from -16 to 15 units and the speeds from -256 to 255 along each axis.
void Scatter(Particle& particle, Vec3 origin)
{
    for (int axis = 0; axis < 3; axis++) {
        particle.origin[axis] = origin[axis] + Spread(32);
        particle.velocity[axis] = Spread(512);
    }
}

// The direction's length does not matter, for it is normalized here. The speed is a whole number
// from 50 to 113.
void Spray(Particle& particle, Vec3 direction)
{
    NormalizeVector(direction);
    particle.velocity = direction * static_cast<float>(50 + Random(64));
    particle.kind = PARTICLE_FALL_SLOW;
}

// The five seconds are only an upper bound, as the colour ramps end sooner. From position 0 the
// eight steps of BURST_RAMP last 0.8 seconds at 10 a second, and those of FAST_BURST_RAMP about
// 0.53 at 15.
void Explosion(Vec3 origin)
{
    Spawn(EXPLOSION_PARTICLES, [&](Particle& particle, int number) {
        particle.die = TimeAfter(5);
        particle.color = BURST_RAMP.front();
        particle.ramp = static_cast<float>(Random(4));
        // Odd and even numbers split the burst into two halves that speed up and slow down
        // respectively.
        particle.kind = number % 2 ? PARTICLE_BURST : PARTICLE_BURST_FAST;
        Scatter(particle, origin);
    });
}

// Its particles drift to the left and right of the path by turns.
void ShapeTracer(Particle& particle, Vec3 point, Vec3 direction, int colors)
{
    particle.die = TimeAfter(0.5);
    // The colour uses the count before it is raised below, so it changes after every four
    // particles: counts 0 to 3 add 0, and 4 to 7 add 8.
    particle.color = colors + 2 * (r_tracercount & 4);
    particle.origin = point;
    const float speed = ++r_tracercount % 2 ? 30 : -30;
    // The path's direction turned by a quarter in the horizontal plane. Tracers keep the default
    // kind, PARTICLE_STILL, which still drifts at its velocity but never falls.
    particle.velocity = {speed * direction.y, -speed * direction.x, 0};
}

// Sets the lifetime first, so that the tracers can replace it with a shorter one.
void ShapeTrail(Particle& particle, Vec3 point, Vec3 direction, TrailType type)
{
    particle.die = TimeAfter(2);
    switch (type) {
    case TrailType::Rocket:
    case TrailType::Grenade: {
        // Rockets start at position 0 to 3 and grenades at 2 to 5. As 5 is the last index of
        // FIRE_RAMP, a larger offset or draw would read past its end.
        const int ramp = Random(4) + (type == TrailType::Grenade ? 2 : 0); // more smoke than fire
        particle.kind = PARTICLE_FIRE;
        particle.ramp = static_cast<float>(ramp);
        particle.color = FIRE_RAMP[ramp];
        particle.origin = Jitter(point, 6);
        break;
    }
    case TrailType::Gib:
    case TrailType::ZombieGib:
        particle.kind = PARTICLE_FALL;
        particle.color = BLOOD_COLORS + Random(4);
        particle.origin = Jitter(point, 6);
        break;
    case TrailType::Tracer: ShapeTracer(particle, point, direction, TRACER_COLORS); break;
    case TrailType::Tracer2: ShapeTracer(particle, point, direction, TRACER2_COLORS); break;
    case TrailType::Tracer3:
        particle.die = TimeAfter(0.3);
        particle.color = TRACER3_COLORS + Random(4);
        particle.origin = Jitter(point, 16);
        break;
    }
}

// In radians per second.
std::array<Vec3, NUM_NORMALS> RandomSpins()
{
    std::array<Vec3, NUM_NORMALS> spins;
    for (Vec3& spin : spins) {
        // Three draws for each normal, though R_BrightField uses only x and y. Each spin lies
        // between 0 and 2.55.
        for (int axis = 0; axis < 3; axis++)
            spin[axis] = static_cast<float>(Random(256) * 0.01);
    }
    return spins;
}

} // namespace

void R_ParseParticleEffect()
{
    constexpr int EXPLOSION_BYTE = 255;
    const auto read_sixteenths = [] { return static_cast<float>(MSG_ReadChar()) / 16; };

    // The braces also fix the order of the reads: origin, direction, count and colour must leave
    // the message in just this sequence.
    const Vec3 origin{MSG_ReadCoord(), MSG_ReadCoord(), MSG_ReadCoord()};
    const Vec3 direction{read_sixteenths(), read_sixteenths(), read_sixteenths()};
    const int count = MSG_ReadByte();
    const int color = MSG_ReadByte();
    R_RunParticleEffect(origin, direction, color,
                        count == EXPLOSION_BYTE ? EXPLOSION_PARTICLES : count);
}

void R_RunParticleEffect(Vec3 origin, Vec3 direction, int color, int count)
{
    // This exact count is a signal and not a quantity. The direction and colour are then ignored.
    if (count == EXPLOSION_PARTICLES) {
        Explosion(origin);
        return;
    }
    Spawn(count, [&](Particle& particle, int) {
        particle.die = TimeAfter(Random(5) * 0.1);
        // Stays within one row of eight palette entries: colour 73 gives 72 to 79.
        particle.color = (color & ~7) + Random(8);
        particle.kind = PARTICLE_FALL_SLOW;
        particle.origin = Jitter(origin, 16);
        particle.velocity = direction * 15;
    });
}

void R_TwoColorBurst(Vec3 origin)
{
    Spawn(EXPLOSION_PARTICLES, [&](Particle& particle, int number) {
        // The masked draw is either 0 or 8, so a particle lives for 1 or 1.4 seconds and nothing
        // between.
        particle.die = TimeAfter(1 + (Sys_Rand() & 8) * 0.05);
        particle.color = (number % 2 ? WARM_BLOB_COLORS : COLD_BLOB_COLORS) + Random(6);
        particle.kind = number % 2 ? PARTICLE_BLOB : PARTICLE_BLOB_DAMPED;
        Scatter(particle, origin);
    });
}

// A grid of the size of a player.
void R_BoxBurst(Vec3 origin)
{
    constexpr int SIDE = 8;
    constexpr int HEIGHT = 14;
    constexpr int CELL = 4;
    constexpr Vec3 CORNER{-16, -16, -24};

    // The number counts up the height first, then y, then x. Number 113 is column 8 and level 1,
    // hence cell (1, 0, 1), whose corner lies at (-12, -16, -20) from the origin.
    Spawn(SIDE * SIDE * HEIGHT, [&](Particle& particle, int number) {
        const Vec3 cell =
            CORNER +
            ToVector(number / HEIGHT / SIDE, number / HEIGHT % SIDE, number % HEIGHT) * CELL;
        particle.die = TimeAfter(0.2 + Random(8) * 0.02);
        particle.color = TELEPORT_COLORS + Random(8);
        for (int axis = 0; axis < 3; axis++)
            particle.origin[axis] = origin[axis] + cell[axis] + static_cast<float>(Random(CELL));
        Spray(particle, {cell.y, cell.x, cell.z});
    });
}

void R_LavaSplash(Vec3 origin)
{
    constexpr int SIDE = 32;
    constexpr int CELL = 8;

    Spawn(SIDE * SIDE, [&](Particle& particle, int number) {
        particle.die = TimeAfter(2 + Random(32) * 0.02);
        particle.color = LAVA_COLORS + Random(8);
        // Cells run from -128 to 120, and the draw fills the 8 units of each, so neighbours meet
        // without a gap.
        const int x = (number % SIDE - SIDE / 2) * CELL + Random(CELL);
        const int y = (number / SIDE - SIDE / 2) * CELL + Random(CELL);
        particle.origin = origin + ToVector(x, y, Random(64));
        // The upward part is 256 while x and y stay within 128 of the middle, so every particle
        // leaves more upward than sideways.
        Spray(particle, ToVector(x, y, SIDE * CELL));
    });
}

void R_ColoredExplosion(Vec3 origin, int first_color, int color_count)
{
    Spawn(EXPLOSION_PARTICLES / 2, [&](Particle& particle, int number) {
        particle.die = TimeAfter(0.3);
        // Goes through the colours in turn. A count of 0 is raised to 1, which avoids a division
        // by zero and gives every particle the first colour.
        particle.color = first_color + number % std::max(color_count, 1);
        particle.kind = PARTICLE_BLOB;
        Scatter(particle, origin);
    });
}

// A ball of sparks, each circling a point of its own. They last for one frame.
void R_BrightField(Vec3 origin)
{
    constexpr float BALL_RADIUS = 64;
    constexpr float ORBIT_RADIUS = 16;
    // Drawn once, at the first call, and kept after that, so each spark's orbit is a smooth
    // function of the client's time though its particle is new every frame.
    static const std::array<Vec3, NUM_NORMALS> spins = RandomSpins();

    Spawn(NUM_NORMALS, [&](Particle& particle, int number) {
        const auto yaw = static_cast<float>(cl.time * spins[number].x);
        const auto pitch = static_cast<float>(cl.time * spins[number].y);
        const Vec3 orbit{std::cos(pitch) * std::cos(yaw), std::cos(pitch) * std::sin(yaw),
                         -std::sin(pitch)};
        particle.die = TimeAfter(0.01);
        particle.color = BURST_RAMP.front();
        particle.kind = PARTICLE_BURST;
        particle.origin = origin + r_normaltable[number] * BALL_RADIUS + orbit * ORBIT_RADIUS;
    });
}

// The particles stand one unit apart, so they crowd at the start of the path.
void R_ParticleTrail(Vec3 start, Vec3 end, TrailType type)
{
    const float spacing = type == TrailType::ZombieGib ? 2 * TRAIL_SPACING : TRAIL_SPACING;
    Vec3 direction = end - start;
    // The call also turns the direction into a unit vector and returns the old length. A path of
    // 30 units gets 10 particles, at 0 to 9 units from its start, and a path of length 0 gets
    // none.
    for (float length = NormalizeVector(direction); length > 0; length -= spacing) {
        Particle* particle = R_AllocParticle();
        if (!particle)
            return;
        ShapeTrail(*particle, start, direction, type);
        start += direction;
    }
}
