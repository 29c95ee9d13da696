// The things that stand about the levels: supplies to pick up, lanterns, crystals and drones.
#include "models/model.h"
#include "sample_game/models/materials.h"
#include "sample_game/noise.h"
#include "sample_game/sample_game.h"

namespace sample::models {
namespace {

using formats::Glow;

// A flask of tonic in a brass stand.
Mesh Health()
{
    Mesh mesh;
    mesh.Lathe({}, 10,
               {{0, 0, BRASS},
                {0, 6},
                {2.5f, 5.5f, RIVETED_BRASS},
                {3, 4.5f},
                {6, 7.4f, GREEN_LIGHT},
                {9, 8},
                {11, 8, BRASS},
                {14, 6.4f, GREEN_LIGHT},
                {16.5f, 2.6f},
                {20, 2.2f, WHITE_ENAMEL},
                {21.5f, 3.2f, BRASS},
                {21.5f, 1.8f},
                {24, 2.1f, WOOD},
                {24, 0}});
    // Yaw comes before Move, so the half turn carries the second badge to the far side. The boxes
    // reach from 7.6 to 8.8, partly sunk into glass of radius 8.
    for (const float yaw : {0.0f, 180.0f}) {
        const Joint badge = Joint{{0, 0, 10}}.Yaw(yaw).Move({8.2f, 0, 0});
        mesh.Box(badge, {0.6f, 3.4f, 1.1f}, {Glow::White, 0.5f});
        mesh.Box(badge, {0.6f, 1.1f, 3.4f}, {Glow::White, 0.5f});
    }
    return mesh;
}

// Three charged jars in a rack.
Mesh Cells()
{
    Mesh mesh;
    mesh.Box(Joint{{0, 0, 2.5f}}, {4.5f, 11, 2.5f}, WOOD);
    for (const float y : {-7.0f, 0.0f, 7.0f}) {
        // The jars start at height 5, the top of the rack, which hides their open lower ends.
        mesh.Lathe(Joint{{0, y, 0}}, 8,
                   {{5, 3.1f, RIVETED_BRASS},
                    {7.5f, 3.1f},
                    {15.5f, 2.7f, ARC_LIGHT},
                    {17.5f, 3.1f, COPPER},
                    {19, 0.8f},
                    {22.5f, 0.8f, STEEL},
                    {23, 0}});
    }
    mesh.Box(Joint{{0, 0, 21}}, {0.6f, 8, 0.6f}, BRASS);
    return mesh;
}

// A pail of live coals.
Mesh Embers()
{
    Mesh mesh;
    // After the rim at height 12 the profile turns back down to 10, so its last band faces up and
    // inwards and the pail looks hollow.
    mesh.Lathe({}, 10,
               {{0, 0, IRON},
                {0, 6},
                {2, 6},
                {9, 7.8f, RED_ENAMEL},
                {12, 8.4f, RIVETED_BRASS},
                {12, 7.3f, BRASS},
                {10, 0, IRON}});
    for (int coal = 0; coal < 4; coal++)
        mesh.Ball(Joint{}.Yaw(45 + 90.0f * coal).Move({4, 0, 12.5f}), 3, {Glow::Fire, 0.35f}, 6);
    mesh.Ball(Joint{{0, 0, 16}}, 3.2f, {Glow::Fire, 0.7f}, 6);

    // Half an ellipse across y, from step 0 on one side to step 5 on the other, with its top at 11
    // + 13 = 24. Steps 2 to 3 span the top, so that rod is the grip.
    const auto handle = [](int i) {
        return Joint{{0, 0, 11}}
            .Scale({1, 8.6f, 13})
            .Point({0, Wave(i / 10.0f + 0.25f), Wave(i / 10.0f)});
    };
    for (int i = 0; i < 5; i++)
        mesh.Rod(handle(i), handle(i + 1), i == 2 ? 1 : 0.5f, i == 2 ? WOOD : STEEL);
    return mesh;
}

Mesh Lantern(float phase)
{
    Mesh mesh;
    mesh.Lathe({}, 6,
               {{-12, 0, BRASS}, {-9, 1.5f}, {-7.5f, 4.6f}, {-6, 4.6f, RIVETED_BRASS}, {-6, 0}});
    mesh.Lathe({}, 6,
               {{5, 0, FIRE_LIGHT},
                {5, 5},
                {5, 7, BRASS},
                {6, 6.6f},
                {9, 2, VERDIGRIS},
                {11, 1.8f, BRASS},
                {13, 0}});
    for (int post = 0; post < 6; post++) {
        // The corners of a six-sided piece lie at 30 degrees and every 60 from there, so the posts
        // stand in line with them.
        const Joint corner = Joint{}.Yaw(30 + 60.0f * post);
        mesh.Rod(corner.Point({4.8f, 0, -6}), corner.Point({6.2f, 0, 5}), 0.3f, BRASS, 3);
    }
    // Thins and stretches the flame twice a cycle: at phase 1/8 it is 0.9 as wide and 1.11 as
    // tall. The waves here all repeat after a whole phase, so the last pose runs on into the
    // first.
    const float girth = 1 - 0.1f * Wave(2 * phase);
    mesh.Lathe(Joint{{0, 0, -6}}
                   .Pitch(7 * Wave(phase))
                   .Roll(6 * Wave(phase + 0.3f))
                   .Scale({girth, girth, 1 / girth}),
               7,
               {{0, 1, Material{Glow::Fire, 1}},
                {2.6f, 3.1f},
                {5.5f, 2.2f, Material{Glow::Fire, 0.7f}},
                {10, 0, Material{Glow::Fire, 0.4f}}});
    return mesh;
}

Mesh Crystal()
{
    Mesh mesh;
    mesh.Lathe({}, 5, {{0, 11, ROCK}, {3, 9}, {5.5f, 0}});
    constexpr float SIZES[] = {1, 0.7f, 0.5f, 0.62f, 0.4f, 0.55f};
    for (int i = 0; i < std::ssize(SIZES); i++) {
        const Glow glow = i % 3 == 2 ? Glow::Violet : Glow::Cyan;
        // Smaller shards lean more: size 1 by 6 degrees, size 0.4 by 6 + 62 * 0.6 = 43.2. Scale
        // comes last, so it shrinks the shard but not its distance from the middle.
        mesh.Lathe(Joint{}
                       .Yaw(75.0f * i)
                       .Move({i ? 3.0f : 0, 0, 1})
                       .Pitch(6 + 62 * (1 - SIZES[i]))
                       .Scale(SIZES[i]),
                   6,
                   {{0, 2.4f, Material{glow, 0.2f}},
                    {10, 3.3f},
                    {24, 3.9f, Material{glow, 0.42f}},
                    {32, 0, Material{glow, 0.7f}}});
    }
    return mesh;
}

// Hundreds fly at once, so it has few triangles.
Mesh Drone(float phase)
{
    Mesh mesh;
    // The body has 24 triangles, the rod 6 and each blade 8, which makes 46.
    mesh.Lathe(Joint{}.Pitch(90), 6,
               {{-9, 0, VERDIGRIS}, {-1.5f, 3.8f}, {3, 3.4f, BRASS}, {6, 0, ARC_LIGHT}});
    mesh.Rod({0, 0, 3}, {0, 0, 7}, 0.5f, STEEL, 3);
    for (const float blade : {0.0f, 180.0f}) {
        // Half a turn per cycle is enough, as the two blades have then changed places and look the
        // same. After the pitch the joint's x is vertical, so 0.25 flattens the blade.
        mesh.Lathe(Joint{{0, 0, 7}}.Yaw(blade + 180 * phase).Pitch(90).Scale({0.25f, 1, 1}), 4,
                   {{0, 0, COPPER}, {7, 1.5f}, {10, 0}});
    }
    return mesh;
}

Bytes Cycle(Mesh (*build)(float phase), int count, float seconds_per_pose)
{
    std::vector<Mesh> poses;
    poses.reserve(count);
    // The phase stops short of 1, which would repeat the first pose: 4 poses get 0, 0.25, 0.5 and
    // 0.75. Without the cast, the division would give 0 each time.
    for (int i = 0; i < count; i++)
        poses.push_back(build(static_cast<float>(i) / count));
    return BuildModel(poses, {.seconds_per_pose = seconds_per_pose});
}

} // namespace

void AddProps(formats::Pack& pack)
{
    pack.Add("progs/health.mdl", BuildModel({Health()}, {.flags = MODEL_ROTATE}));
    pack.Add("progs/cells.mdl", BuildModel({Cells()}, {.flags = MODEL_ROTATE}));
    pack.Add("progs/embers.mdl", BuildModel({Embers()}, {.flags = MODEL_ROTATE}));
    pack.Add("progs/crystal.mdl", BuildModel({Crystal()}));
    // 7 poses of 0.09 seconds make a flicker of 0.63 seconds.
    pack.Add("progs/lantern.mdl", Cycle(Lantern, 7, 0.09f));
    pack.Add("progs/drone.mdl", Cycle(Drone, 4, 0.05f));
}

} // namespace sample::models
