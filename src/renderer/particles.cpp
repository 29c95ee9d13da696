// The particle pool: one packed array in order of age, which is moved and plotted once a frame.
#include "renderer/particles.h"

#include "core/arguments.h"
#include "core/console.h"
#include "core/filesystem.h"
#include "renderer/depths.h"
#include "renderer/particle_ramps.h"
#include "renderer/target.h"
#include "renderer/view.h"
#include "scene/scene.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

// The pool's first size, and how much it grows by at a time.
constexpr int POOL_STEP = 2048;
constexpr int MIN_FIXED_POOL = 512;
constexpr int MAX_FIXED_POOL = 1 << 22;

constexpr float GRAVITY_SHARE = 0.05f;
// Particles nearer than this along the view direction are not drawn, which also keeps the division
// by z away from 0.
constexpr float NEAREST_Z = 8;

std::vector<Particle>
    r_particles; // the active ones, with room reserved so that spawning moves none
int pool_size = 0;
int r_fixedparticles = 0; // 0 when the pool may grow
// Set when a spawn finds a growable pool full, and consumed by the next update.
bool r_particlegrow = false;

// Reserving can move the whole array and so leave earlier particle pointers dangling. After the
// first map's start it is therefore done only in the update, never while an effect is spawning.
void R_GrowParticles(int count)
{
    pool_size += count;
    r_particles.reserve(pool_size);
}

// Every insertion asks this first. As the size never passes what was reserved, adding a particle
// does not move the others.
bool IsPoolFull()
{
    return std::ssize(r_particles) >= pool_size;
}

// The client's clock can step back, and take the position below 0.
void Fade(Particle& particle, std::span<const uint8_t> ramp, float steps)
{
    // Past the ramp's end the time of death becomes -1, which the next update removes. Until then
    // the particle keeps its last colour.
    particle.ramp += steps;
    if (particle.ramp < static_cast<float>(ramp.size()))
        particle.color = ramp[std::max(ToInt(particle.ramp), 0)];
    else
        particle.die = -1;
}

// The position advances with the old velocity, and only then does the velocity change.
void Move(Particle& particle, float seconds, float fall)
{
    Vec3& velocity = particle.velocity;
    particle.origin += velocity * seconds;

    switch (particle.kind) {
    // Still means free of gravity and fading only: the velocity was already applied above.
    case PARTICLE_STILL: return;
    case PARTICLE_FALL:
    case PARTICLE_FALL_SLOW: break;
    case PARTICLE_FIRE:
        Fade(particle, FIRE_RAMP, 5 * seconds);
        // Fire gains the upward speed that other kinds lose, and returns before the common fall
        // below.
        velocity.z += fall;
        return;
    case PARTICLE_BURST:
        Fade(particle, BURST_RAMP, 10 * seconds);
        velocity += velocity * (4 * seconds);
        break;
    case PARTICLE_BURST_FAST:
        Fade(particle, FAST_BURST_RAMP, 15 * seconds);
        velocity -= velocity * seconds;
        break;
    case PARTICLE_BLOB: velocity += velocity * (4 * seconds); break;
    // Only the horizontal part is damped. The vertical speed is left to gravity.
    case PARTICLE_BLOB_DAMPED: velocity -= Vec3{velocity.x, velocity.y, 0} * (4 * seconds); break;
    }
    velocity.z -= fall;
}

// What plotting needs of the view. A particle is a square that hangs from its top left corner.
struct ParticleView {
    Vec3 origin;
    Vec3 forward;
    Vec3 right; // right and up carry the projection's scale
    Vec3 up;
    float centerx = 0;
    float centery = 0;
    ViewRect rect;
    int size_scale = 0; // the size at a distance of 1
    int smallest = 0;
    int largest = 0;
};

// The camera and projection of the frame being drawn.
ParticleView CameraParticleView()
{
    // At a width of 640 the size scale is 512 and the limits are 2 and 8, so a particle 128 units
    // away covers 4 pixels, and one at 64 or nearer covers 8.
    const ViewRect rect = r_viewdef.rect;
    return {.origin = r_vieworigin,
            .forward = r_viewaxes.forward,
            .right = r_viewaxes.right * r_particlescalex,
            .up = r_viewaxes.up * r_particlescaley,
            .centerx = r_projcenterx,
            .centery = r_projcentery,
            .rect = rect,
            .size_scale = rect.width * 4 / 5,
            .smallest = std::max(rect.width / 320, 1),
            .largest = std::max(rect.width / 80, 1)};
}

// Projects the particle's origin, drops it if its square could leave the view, and then tests each
// pixel of the square against one common depth.
void D_PlotParticle(const Particle& particle, const ParticleView& view)
{
    const Vec3 local = particle.origin - view.origin;
    const float z = Dot(local, view.forward);
    // Written as a negation so that a z that is not a number is rejected as well.
    if (!(z >= NEAREST_Z))
        return;

    const float zi = 1 / z;
    const int u = ToInt(Dot(local, view.right) * zi + view.centerx + 0.5f);
    const int v = ToInt(view.centery - Dot(local, view.up) * zi + 0.5f);
    // Tests with the largest size whatever the real one is, so the loops below need no clipping.
    // Some squares that would just fit at the right and bottom edges are dropped for it.
    if (u < view.rect.x || u > view.rect.x + view.rect.width - view.largest || v < view.rect.y ||
        v > view.rect.y + view.rect.height - view.largest)
        return;

    const auto depth = static_cast<int16_t>(ToInt(zi * DEPTH_SCALE));
    const int size =
        std::clamp(ToInt(zi * static_cast<float>(view.size_scale)), view.smallest, view.largest);
    const uint8_t color = particle.color;
    D_NeedDepths(u, v, u + size, v + size);
    for (int row = v; row < v + size; row++) {
        uint8_t* pixels = D_PixelAt(u, row);
        int16_t* depths = D_DepthAt(u, row);
        for (int i = 0; i < size; i++) {
            // Greater depths are nearer, since they come from 1/z. On a tie the later particle
            // wins, which the drawing order relies on.
            if (depths[i] <= depth) {
                depths[i] = depth;
                pixels[i] = color;
            }
        }
    }
}

// Takes a line off the front of the text.
std::optional<Vec3> ReadPoint(std::string_view& text)
{
    // The copy gives sscanf the terminating null that a string_view does not promise.
    const std::string line(COM_TakeLine(text));
    Vec3 point;
    // A blank or malformed line gives no point, and so ends the reading just as the end of the
    // text does.
    if (std::sscanf(line.c_str(), "%f %f %f", &point.x, &point.y, &point.z) != 3)
        return std::nullopt;
    return point;
}

} // namespace

void R_InitParticles()
{
    if (COM_CheckParm("-particles") != 0) {
        const std::string* count = COM_ParmValue("-particles");
        // The option without a number counts as 0 and is raised to 512. A fixed pool is thus never
        // 0, the value that stands for a growing one.
        r_fixedparticles =
            std::clamp(count ? COM_ParseInt(*count) : 0, MIN_FIXED_POOL, MAX_FIXED_POOL);
    }
}

void R_ClearParticles()
{
    r_particles.clear();
    // Only the first call sets the size. Later maps keep whatever the pool has grown to.
    if (pool_size == 0)
        R_GrowParticles(r_fixedparticles != 0 ? r_fixedparticles : POOL_STEP);
}

Particle* R_AllocParticle()
{
    if (!IsPoolFull())
        return &r_particles.emplace_back();
    // The pool cannot grow right here, because the caller may still hold pointers to particles it
    // spawned before.
    r_particlegrow = r_fixedparticles == 0;
    return nullptr;
}

std::span<const Particle> R_ActiveParticles()
{
    return r_particles;
}

void R_UpdateParticles(float gravity)
{
    if (std::exchange(r_particlegrow, false))
        R_GrowParticles(POOL_STEP);

    // Keeps the survivors in their order, which is what keeps the array sorted by age. It runs
    // before the move, so particles that burn out there go an update later.
    std::erase_if(r_particles, [](const Particle& particle) { return particle.die < cl.time; });

    // One step of gravity is the same for all particles. With a gravity of 800 it is 40 units per
    // second for each second.
    const auto seconds = static_cast<float>(cl.time - cl.oldtime);
    for (Particle& particle : r_particles)
        Move(particle, seconds, seconds * gravity * GRAVITY_SHARE);
}

void R_DrawParticles()
{
    // Newest first, so that among equal depths the oldest shows.
    const ParticleView view = CameraParticleView();
    // The index is unsigned, so it counts from the size down to 1 and is lowered by one at use. An
    // empty pool draws nothing.
    for (size_t i = r_particles.size(); i > 0; i--)
        D_PlotParticle(r_particles[i - 1], view);
}

void R_ReadPointFile(std::string_view map_name)
{
    constexpr float NEVER = 99999;
    constexpr int COLORS = 16;

    const std::string name = "maps/" + std::string(map_name) + ".pts";
    const std::optional<Bytes> file = COM_LoadFile(name);
    if (!file) {
        Con_Printf("couldn't open %s\n", name.c_str());
        return;
    }

    Con_Printf("Reading %s...\n", name.c_str());
    std::string_view text = AsText(*file);
    int count = 0;
    while (const std::optional<Vec3> point = ReadPoint(text)) {
        // Points are added past R_AllocParticle, so a full pool ends the reading here without
        // asking for growth.
        if (IsPoolFull()) {
            Con_Printf("Not enough free particles\n");
            break;
        }
        count++;
        // The colours count down and wrap: the first point gets 15, the second 14, the sixteenth 0
        // and the next 15 again. The points have no velocity and the default kind, so they stay in
        // place.
        r_particles.push_back(
            {.origin = *point, .die = NEVER, .color = static_cast<uint8_t>(-count & (COLORS - 1))});
    }
    Con_Printf("%i points read\n", count);
}
