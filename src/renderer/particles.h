// Particles: short-lived coloured points, their pool and motion, and the effects that spawn them.
#pragma once

#include "core/math.h"

#include <cstdint>
#include <span>
#include <string_view>

enum ParticleKind : uint8_t {
    PARTICLE_STILL,
    PARTICLE_FALL,
    PARTICLE_FALL_SLOW,
    PARTICLE_FIRE,
    PARTICLE_BURST,
    PARTICLE_BURST_FAST,
    PARTICLE_BLOB,
    PARTICLE_BLOB_DAMPED,
};

struct Particle {
    Vec3 origin;
    Vec3 velocity;
    float ramp = 0; // the position in its kind's colour ramp
    float die = 0;  // client time
    uint8_t color = 0;
    ParticleKind kind = PARTICLE_STILL;
};

// Reads "-particles".
void R_InitParticles();

// For a new map.
void R_ClearParticles();

// A zeroed particle, valid until the next update. When the pool has none left the result is null,
// and the pool grows at the next update.
Particle* R_AllocParticle();

// Oldest first.
std::span<const Particle> R_ActiveParticles();

// Retires and moves the particles, once a frame. `gravity` is the value of sv_gravity.
void R_UpdateParticles(float gravity);

void R_DrawParticles();

// The effects. Each stops early when the pool runs out.

constexpr int EXPLOSION_PARTICLES = 1024; // as a count, asks for an explosion

enum class TrailType { Rocket, Grenade, Gib, Tracer, ZombieGib, Tracer2, Tracer3 };

void R_ParseParticleEffect();
void R_RunParticleEffect(Vec3 origin, Vec3 direction, int color, int count);
void R_TwoColorBurst(Vec3 origin);
void R_BoxBurst(Vec3 origin);
void R_LavaSplash(Vec3 origin);
void R_ColoredExplosion(Vec3 origin, int first_color, int color_count); // any count, even 0
void R_BrightField(Vec3 origin);
void R_ParticleTrail(Vec3 start, Vec3 end, TrailType type);

// The work of "pointfile": marks each point of maps/<map_name>.pts.
void R_ReadPointFile(std::string_view map_name);
