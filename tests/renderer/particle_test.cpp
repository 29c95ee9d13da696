// Particles: what the effects spawn, how it moves and ends, and where it is plotted.
#include "core/arguments.h"
#include "core/message.h"
#include "renderer/canvas.h"
#include "renderer/particles.h"

#include <set>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

constexpr float GRAVITY = 800;

class ParticleTest : public Canvas {
protected:
    // The particles are global, so those of the previous test must be removed.
    void SetUp() override
    {
        Canvas::SetUp();
        R_ClearParticles();
    }

    // Moves the clock as a frame would: the old time is kept so that the update sees the
    // difference, which may be negative.
    static void Pass(double seconds)
    {
        cl.oldtime = cl.time;
        cl.time += seconds;
        R_UpdateParticles(GRAVITY);
    }

    static int Count() { return std::ssize(R_ActiveParticles()); }
};

std::function<void()> Trail(TrailType type)
{
    // Trails count one particle for each three units begun, so 299 units give 100. ZombieGib uses
    // six and gives 50.
    return [type] { R_ParticleTrail({}, {299, 0, 0}, type); };
}

} // namespace

TEST_F(ParticleTest, EffectsSpawnTheirNumbersColorsAndLifetimes)
{
    using Range = std::pair<float, float>;
    // Ranges are the least and greatest values found, both ends included. They are met exactly
    // because each effect spawns enough particles to reach its extremes. The clock stands at 0, so
    // a time of death is also a lifetime.
    const struct {
        std::function<void()> effect;
        int count;
        Range colors;
        Range lives;
        Range heights;
        std::set<ParticleKind> kinds;
    } cases[] = {
        {[] { R_RunParticleEffect({}, {}, 75, 200); },
         200,
         {72, 79},
         {0, 0.4f},
         {-8, 7},
         {PARTICLE_FALL_SLOW}},
        {[] { R_RunParticleEffect({}, {}, 75, 1024); },
         1024,
         {111, 111},
         {5, 5},
         {-16, 15},
         {PARTICLE_BURST, PARTICLE_BURST_FAST}},
        {[] { R_TwoColorBurst({}); },
         1024,
         {66, 155},
         {1, 1.4f},
         {-16, 15},
         {PARTICLE_BLOB, PARTICLE_BLOB_DAMPED}},
        {[] { R_BoxBurst({}); }, 896, {7, 14}, {0.2f, 0.34f}, {-24, 31}, {PARTICLE_FALL_SLOW}},
        {[] { R_LavaSplash({}); }, 1024, {224, 231}, {2, 2.62f}, {0, 63}, {PARTICLE_FALL_SLOW}},
        {[] { R_ColoredExplosion({}, 30, 5); },
         512,
         {30, 34},
         {0.3f, 0.3f},
         {-16, 15},
         {PARTICLE_BLOB}},
        {[] { R_ColoredExplosion({}, 30, 0); },
         512,
         {30, 30},
         {0.3f, 0.3f},
         {-16, 15},
         {PARTICLE_BLOB}},
        {[] { R_BrightField({}); }, 162, {111, 111}, {0.01f, 0.01f}, {-64, 64}, {PARTICLE_BURST}},
        {Trail(TrailType::Rocket), 100, {5, 109}, {2, 2}, {-3, 2}, {PARTICLE_FIRE}},
        {Trail(TrailType::Grenade), 100, {3, 6}, {2, 2}, {-3, 2}, {PARTICLE_FIRE}},
        {Trail(TrailType::Gib), 100, {67, 70}, {2, 2}, {-3, 2}, {PARTICLE_FALL}},
        {Trail(TrailType::ZombieGib), 50, {67, 70}, {2, 2}, {-3, 2}, {PARTICLE_FALL}},
        {Trail(TrailType::Tracer), 100, {52, 60}, {0.5f, 0.5f}, {0, 0}, {PARTICLE_STILL}},
        {Trail(TrailType::Tracer2), 100, {230, 238}, {0.5f, 0.5f}, {0, 0}, {PARTICLE_STILL}},
        {Trail(TrailType::Tracer3), 100, {152, 155}, {0.3f, 0.3f}, {-8, 7}, {PARTICLE_STILL}},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(&expected - cases);
        R_ClearParticles();
        expected.effect();
        ASSERT_EQ(Count(), expected.count);

        std::set<float> colors, lives, heights;
        std::set<ParticleKind> kinds;
        for (const Particle& particle : R_ActiveParticles()) {
            colors.insert(particle.color);
            lives.insert(particle.die);
            // Rounded, since the heights are compared as whole units.
            heights.insert(std::round(particle.origin.z));
            kinds.insert(particle.kind);
        }
        const auto range = [](const std::set<float>& values) {
            return Range(*values.begin(), *values.rbegin());
        };
        EXPECT_EQ(range(colors), expected.colors);
        EXPECT_EQ(range(lives), expected.lives);
        EXPECT_EQ(range(heights), expected.heights);
        EXPECT_EQ(kinds, expected.kinds);
    }
}

TEST_F(ParticleTest, MessagesAndTracersAimTheirParticles)
{
    net_message.data = {0, 8, 0, 0, 0, 0xF8, 16, 0xE0, 0, 1, 40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0};
    MSG_BeginReading();
    R_ParseParticleEffect();
    // Five units long, so it adds two particles between those of the two messages.
    R_ParticleTrail({}, {0, 5, 0}, TrailType::Tracer);
    R_ParseParticleEffect();

    const auto particles = R_ActiveParticles();
    ASSERT_EQ(particles.size(), 1 + 2 + 1024);
    // Each axis may stray by up to 8, and the root of 3 * 64 is 13.9.
    EXPECT_LT(Length(particles[0].origin - Vec3{256, 0, -256}), 14);
    EXPECT_EQ(particles[0].velocity, (Vec3{15, -30, 0}));
    // Tracer particles fly off to alternate sides, at right angles to the trail.
    EXPECT_EQ(particles[1].velocity, (Vec3{30, 0, 0}));
    EXPECT_EQ(particles[2].velocity, (Vec3{-30, 0, 0}));
    EXPECT_EQ(particles[2].origin, (Vec3{0, 1, 0}));
}

TEST_F(ParticleTest, EachKindMovesAndFadesInItsOwnWay)
{
    // The rows must follow the values of ParticleKind, because the particles are allocated in this
    // order and looked up by kind below.
    const struct {
        ParticleKind kind;
        Vec3 velocity;
        int color;
    } cases[] = {
        {PARTICLE_STILL, {80, 0, 80}, 0},     {PARTICLE_FALL, {80, 0, 70}, 0},
        {PARTICLE_FALL_SLOW, {80, 0, 70}, 0}, {PARTICLE_FIRE, {80, 0, 90}, 107},
        {PARTICLE_BURST, {160, 0, 150}, 107}, {PARTICLE_BURST_FAST, {60, 0, 50}, 108},
        {PARTICLE_BLOB, {160, 0, 150}, 0},    {PARTICLE_BLOB_DAMPED, {0, 0, 70}, 0},
    };
    for (const auto& expected : cases)
        *R_AllocParticle() = {.velocity = {80, 0, 80}, .die = 2, .kind = expected.kind};
    // Every origin moves first, by 80 * 0.25 = 20, with the old velocity. Gravity then takes 800 *
    // 0.25 * 0.05 = 10, which fire gains instead. A burst adds 80 * 0.25 * 4 = 80 to reach 160,
    // less 10 in height.
    Pass(0.25);
    for (const auto& [kind, velocity, color] : cases) {
        const Particle& particle = R_ActiveParticles()[kind];
        EXPECT_EQ(particle.origin, (Vec3{20, 0, 20}));
        EXPECT_EQ(particle.velocity, velocity) << +kind;
        EXPECT_EQ(particle.color, color) << +kind;
    }

    Pass(-1); // a clock that steps back must not lead off the ramps
    EXPECT_EQ(R_ActiveParticles()[PARTICLE_FIRE].color, 109);

    std::vector<int> counts;
    // The clock stood at -0.75 and goes to 1.75, 2 and 2.01. At 2 the three kinds that change
    // colour have run off their ramps, while the rest live through their last moment, 2, and end
    // just after it.
    for (const double seconds : {2.5, 0.25, 0.01}) {
        Pass(seconds);
        counts.push_back(Count());
    }
    EXPECT_THAT(counts, ElementsAre(8, 5, 0));
}

TEST_F(ParticleTest, ThePoolGrowsAfterRunningOut)
{
    // A trail of this length could never be finished; it has to stop once the pool of 2048 is used
    // up.
    R_ParticleTrail({}, {1e18f, 0, 0}, TrailType::Gib);
    EXPECT_EQ(Count(), 2048);
    Pass(0.1);
    // Nothing was refused since the last update, so this one must not double the pool again: 4096
    // is expected below, not 8192.
    Pass(0.1);
    // The 2048 of the trail live for 2 seconds and still hold their places, so they are part of
    // the 4096.
    R_RunParticleEffect({}, {}, 0, 9000);
    EXPECT_EQ(Count(), 4096);
}

TEST(FixedParticlePool, NeverGrows)
{
    // The 100 asked for is raised to the least size, 512. A pool whose size is given stays there
    // although the burst wants 1024.
    COM_InitArgv({"vantorel", "-particles", "100"});
    R_InitParticles();
    R_ClearParticles();
    for (int frame = 0; frame < 2; frame++) {
        R_TwoColorBurst({});
        R_UpdateParticles(GRAVITY);
        EXPECT_EQ(R_ActiveParticles().size(), 512);
    }
}

TEST_F(ParticleTest, AreSquaresThatShrinkWithDistance)
{
    Cvar_SetValue("viewsize", 100);
    for (const auto& [distance, size] : {std::pair(7.9f, 0), {8, 4}, {100, 2}, {1000, 1}}) {
        Look();
        // The offsets grow with the distance, so the particle falls on the same pixel each time
        // and only its size changes. At 7.9 it is too near to be drawn.
        R_ClearParticles();
        *R_AllocParticle() = {.origin = {distance, -distance / 2, distance / 4}, .color = 9};
        R_DrawParticles();
        EXPECT_EQ(DrawnPixels(), size * size);
        EXPECT_EQ(Pixel(238, 67), size > 0 ? 9 : BLANK);
        EXPECT_EQ(Depth(238, 67), size > 0 ? ToInt(DEPTH_SCALE / distance) : 0);
    }

    // The last particle, 1000 units away, is still in the pool, and its depth entry is lower than
    // the one put in its way here.
    Look();
    *D_DepthAt(238, 67) = 33;
    R_DrawParticles();
    EXPECT_EQ(DrawnPixels(), 0) << "behind something nearer";
}

TEST_F(ParticleTest, NothingMakesThemLeaveTheView)
{
    int views_with_pixels = 0;
    for (int view = 0; view < 100; view++) {
        LookHostile();
        R_ClearParticles();
        R_RunParticleEffect(HostileVector(40), HostileVector(1), 0, 30);
        R_ParticleTrail(HostileVector(40), {}, TrailType::Rocket);
        R_TwoColorBurst(HostileVector(10));
        Pass(0.05);
        R_DrawParticles();
        ASSERT_TRUE(MarginIsBlank()) << view;
        // Counts the views in which something was drawn, since an empty one keeps its margin blank
        // without proving anything.
        views_with_pixels += DrawnPixels() > 0;
    }
    EXPECT_GT(views_with_pixels, 40);
}

TEST_F(ParticleTest, PointFilesAreReadUpToTheFirstBadLineOrAFullPool)
{
    const auto read = [] { return OutputOf([] { R_ReadPointFile("leak"); }); };
    EXPECT_THAT(read(), HasSubstr("couldn't open maps/leak.pts\n"));

    // The third line has only two numbers, which ends the reading: the valid fourth line is not
    // reached and the count stays at 2. The first line ends in a carriage return, which must not
    // count as an error.
    dir.Write("kx1/maps/leak.pts", "1 2 3\r\n-4.5 5 6e1\n7 8\n9 10 11\n");
    EXPECT_THAT(read(), HasSubstr("Reading maps/leak.pts...\n2 points read\n"));
    // The points must outlast a long time, since they are there to be looked at.
    Pass(1000);
    EXPECT_EQ(R_ActiveParticles()[1].origin, (Vec3{-4.5f, 5, 60}));
    // Colours run backwards through sixteen entries: the second point has -2 & 15 = 14.
    EXPECT_EQ(R_ActiveParticles()[1].color, 14);

    // With the two points this fills 2047 of the 2048 places, so one more point fits before the
    // pool is full.
    R_RunParticleEffect({}, {}, 0, 2045);
    EXPECT_THAT(read(), HasSubstr("Not enough free particles\n1 points read\n"));
}
