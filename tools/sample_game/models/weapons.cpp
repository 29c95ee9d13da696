// The two guns, in the hand and on the floor, and what they and the sentinels fire.
#include "models/model.h"
#include "sample_game/models/materials.h"
#include "sample_game/noise.h"
#include "sample_game/sample_game.h"

#include <algorithm>

namespace sample::models {
namespace {

using formats::Glow;

// Guns lie along +x. `flash` is 1 at the moment of the shot, and 0 at rest.
using Gun = void (*)(Mesh& mesh, const Joint& gun, float flash);

void AddGrip(Mesh& mesh, const Joint& gun)
{
    // Pitch(200) points the grip down and 20 degrees back. Its open first end lies inside the
    // gun's body.
    mesh.Lathe(gun.Move({-5, 0, -1}).Pitch(200).Scale({1.3f, 1, 1}), 7,
               {{0, 0.8f, WOOD}, {4.2f, 1}, {4.9f, 1, BRASS}, {5.1f, 0}});
}

// A star of spikes, which has no size between shots.
void AddFlash(Mesh& mesh, const Joint& muzzle, float flash, Glow glow)
{
    // The spikes are added at rest too, shrunk to a point by a scale of 0. BuildModel needs the
    // same pieces in every pose, so they must not be skipped.
    for (int spike = 0; spike < 5; spike++) {
        mesh.Lathe(muzzle.Yaw(spike * 72 + flash * 90).Pitch(48).Scale(flash), 3,
                   {{0, 0, Material{glow, 1}}, {1.5f, 0.45f}, {5, 0, Material{glow, 0.6f}}});
    }
}

void ArcGun(Mesh& mesh, const Joint& gun, float flash)
{
    // +z now runs along the barrel and +x points down, so Yaw turns about the barrel, and the
    // prong at 180 degrees is the top one.
    const Joint bore = gun.Pitch(90);
    const Material core{Glow::Cyan, 0.55f};
    mesh.Lathe(bore, 10,
               {{-8, 0, COPPER},
                {-7.6f, 1.2f},
                {-6.6f, 1.9f},
                {-5.2f, 1.9f, RIVETED_BRASS},
                {-1.6f, 1.9f, VERDIGRIS},
                {-0.2f, 1.9f, RIVETED_BRASS},
                {0, 1.35f, IRON},
                {7, 1.35f, core},
                {7, 1.7f, BRASS},
                {8.4f, 1.7f, RIVETED_BRASS},
                {9.6f, 0.5f, COPPER},
                {12, 0, STEEL}});
    for (const float coil : {2.4f, 4.9f})
        mesh.Lathe(bore.Move({0, 0, coil - flash}), 10,
                   {{-0.25f, 1, COPPER}, {-0.2f, 1.6f}, {0.25f, 1.6f}, {0.25f, 1}});
    for (const float bearing : {60.0f, 180.0f, 300.0f}) {
        const Joint prong = bore.Yaw(bearing);
        // The prongs spread with the flash: at full flash the knuckle has gone from 2.9 to 3.5 off
        // the axis, and the tip from 1.1 to 2.5.
        const Vec3 knuckle = prong.Point({2.9f + 0.6f * flash, 0, 10});
        mesh.Rod(prong.Point({1.4f, 0, 7.6f}), knuckle, 0.3f, BRASS);
        mesh.Lathe(Between(knuckle, prong.Point({1.1f + 1.4f * flash, 0, 14})), 4,
                   {{-0.1f, 0, STEEL}, {0, 0.38f}, {0.7f, 0.22f}, {1, 0, ARC_LIGHT}});
    }

    // A gauge that faces its owner, whose needle leaps with each shot.
    const Joint gauge = gun.Move({-3.2f, -0.9f, 2.3f}).Yaw(-18).Pitch(-62);
    mesh.Lathe(
        gauge, 10,
        {{-1.2f, 0, BRASS}, {-0.6f, 1.25f}, {0.4f, 1.25f}, {0.4f, 1}, {0.25f, 0, WHITE_ENAMEL}});
    // The needle stands at 50 degrees at rest and at -60 at full flash, just above the rim, which
    // is at height 0.4.
    mesh.Rod(gauge.Point({0, 0, 0.5f}), gauge.Yaw(50 - 110 * flash).Point({0.95f, 0, 0.5f}), 0.09f,
             RED_LIGHT);
    AddGrip(mesh, gun);
    AddFlash(mesh, bore.Move({0, 0, 12}), flash, Glow::Cyan);
}

void Launcher(Mesh& mesh, const Joint& gun, float flash)
{
    const Joint bore = gun.Pitch(90);
    // From 12.5 the profile runs back down to 10, which hollows out the muzzle and leaves a
    // glowing disc at its bottom.
    mesh.Lathe(bore, 10,
               {{-8.5f, 0, BRASS},
                {-8, 1.1f},
                {-7.2f, 0.8f},
                {-6.2f, 2, RED_ENAMEL},
                {-4, 2.3f},
                {-2.8f, 2.3f, RIVETED_BRASS},
                {2.4f, 1.7f, FIRE_LIGHT},
                {2.4f, 2.3f, BRASS},
                {3.6f, 2.3f, RIVETED_BRASS},
                {8, 1.7f, VENTED_BRASS},
                {10.5f, 2.1f, COPPER},
                {12, 3.3f},
                {12.5f, 3.3f, BRASS},
                {10, 1.5f, IRON},
                {10, 0, FIRE_LIGHT}});

    // The bars of the firebox turn on by one as the next ember is loaded.
    constexpr int BARS = 7;
    for (int bar = 0; bar < BARS; bar++) {
        // With 7 bars a step is about 51.4 degrees. At flash 1 each bar stands where the next one
        // was, so the cage looks as it does at rest.
        const Joint cage = bore.Yaw((bar + flash) * 360 / BARS);
        mesh.Rod(cage.Point({2.1f, 0, -3}), cage.Point({2.1f, 0, 2.6f}), 0.36f, IRON);
    }
    mesh.Box(gun.Move({7.5f, 0, 2.6f}), {0.5f, 0.15f, 1}, STEEL);
    AddGrip(mesh, gun);
    AddFlash(mesh, bore.Move({0, 0, 12.5f}).Scale(1.5f), flash, Glow::Fire);
}

// The eye is at the origin. The gun is held low on the right, and points at the middle of the view.
Bytes ViewModel(Gun build, float kick)
{
    // Recoil and flash for each frame. The gun at rest comes first, and the skin is painted from
    // it. The flash peaks in the second frame, the recoil in the third.
    const std::pair<float, float> moments[] = {
        {0, 0}, {0.8f, 1}, {1, 0.55f}, {0.5f, 0.15f}, {0.15f, 0}};
    std::vector<Mesh> frames;
    for (const auto& [recoil, flash] : moments) {
        // Recoil moves the gun back and lifts its nose: with a kick of 3.5, full recoil takes it
        // from 17 to 13.5 and its pitch from -4 to -11 degrees.
        const Joint gun =
            Joint{{17 - kick * recoil, -7, -9.6f}}.Yaw(8).Pitch(-4 - 2 * kick * recoil).Scale(0.8f);
        build(frames.emplace_back(), gun, flash);
    }
    return BuildModel(frames, {.texels_per_unit = 9});
}

Bytes LauncherPickup()
{
    Mesh mesh;
    Launcher(mesh, Joint{{-2, 0, 16}}.Pitch(-15).Scale(1.5f), 0);
    return BuildModel({mesh}, {.texels_per_unit = 4, .flags = MODEL_ROTATE});
}

// A ball of light with a tail.
Bytes Comet(float radius, Glow glow, int trail)
{
    Mesh mesh;
    // Widest at the origin, with the nose one radius ahead and the tail 3.5 radii behind, which is
    // 12.25 units for a radius of 3.5. The glow fades from 0.9 at the nose to 0.2 at the tail.
    mesh.Lathe(Joint{}.Pitch(90).Scale(radius), 7,
               {{-3.5f, 0, Material{glow, 0.2f}},
                {-0.8f, 0.8f},
                {0, 1, Material{glow, 0.6f}},
                {0.7f, 0.7f, Material{glow, 0.9f}},
                {1, 0}});
    return BuildModel({mesh}, {.flags = trail});
}

// The client lays these end to end, each rolled at random, so they begin and end on the axis.
Bytes Beam(Material material, float radius, float jitter)
{
    constexpr int KINKS = 5;
    constexpr float LENGTH = 30;
    Mesh mesh;
    for (const float strand : {1.0f, -1.5f}) {
        const auto point = [&](int kink) {
            // 0 for kinks 0 and 5, the two ends. Between them the second strand may stray 1.5
            // times as far as the first.
            const float stray = kink % KINKS ? jitter * strand : 0;
            return Vec3{LENGTH * kink / KINKS, stray * Wave(kink * 0.41f),
                        stray * Wave(kink * 0.29f * strand)};
        };
        for (int kink = 0; kink < KINKS; kink++)
            mesh.Rod(point(kink), point(kink + 1), strand > 0 ? radius : radius / 3, material, 3);
    }
    return BuildModel({mesh}, {.texels_per_unit = 1});
}

// A fireball that swells, cools and tears apart as `age` goes from 0 to 1.
formats::SpriteImage Blast(float age)
{
    constexpr int SIZE = 72;
    constexpr float MIDDLE = SIZE / 2.0f;
    return formats::Centered(formats::Paint(SIZE, SIZE, [age](int x, int y) {
        // The ball grows from 16.2 to 36 texels, quickly at first because of the square root.
        const float reach = MIDDLE * (0.45f + 0.55f * std::sqrt(age));
        const float across = (x - MIDDLE) / reach, down = (y - MIDDLE) / reach;
        // Coarse and fine noise, with weights that add up to 1. Age shifts where the noise is
        // sampled, so the billows change from frame to frame.
        const float billow = 0.7f * Noise(across * 3 + 20, down * 3 + 20 + age) +
                             0.3f * Noise(across * 8 + 40, down * 8 + 40 + 2 * age);
        const float distance = std::hypot(across, down) + 0.4f * (1 - billow);
        const float heat =
            1.5f * (1.05f - distance) * (1 - age) + 0.9f * billow - 0.15f - 0.45f * age;
        // Clear beyond the ragged edge, where the heat is too low, and in a hole that can open in
        // the middle once age passes 0.5625.
        if (distance > 1.05f || heat < -0.1f || distance < 1.6f * age - 0.9f)
            return formats::CLEAR_INDEX;
        // Heat from -0.1 to 0.12 is drawn as 0.15 to 0.37 on the Coral ramp; anything hotter
        // glows.
        return heat > 0.12f ? Shade(Glow::Fire, heat - 0.12f)
                            : Shade(formats::Ramp::Coral, 0.25f + heat);
    }));
}

} // namespace

void AddWeapons(formats::Pack& pack)
{
    pack.Add("progs/v_arcgun.mdl", ViewModel(ArcGun, 1.5f));
    pack.Add("progs/v_launcher.mdl", ViewModel(Launcher, 3.5f));
    pack.Add("progs/launcher.mdl", LauncherPickup());
    pack.Add("progs/ember.mdl", Comet(3.5f, Glow::Fire, MODEL_ROCKET));
    pack.Add("progs/spark.mdl", Comet(2.2f, Glow::Red, MODEL_TRACER2));

    pack.Add("progs/bolt.mdl", Beam({Glow::Cyan, 0.85f}, 0.5f, 2));
    pack.Add("progs/bolt2.mdl", Beam({Glow::Cyan, 0.85f}, 0.35f, 1.3f));
    pack.Add("progs/bolt3.mdl", Beam(VIOLET_LIGHT, 0.8f, 3));
    pack.Add("progs/beam.mdl", Beam(BRASS, 0.6f, 0.4f));

    formats::Sprite blast;
    for (const float age : {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f})
        blast.frames.emplace_back(Blast(age));
    pack.Add("progs/blast.spr", WriteSprite(blast));
}

} // namespace sample::models
