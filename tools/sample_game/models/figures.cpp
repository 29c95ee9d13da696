// The two figures that walk: the surveyor in his diving suit, and the clockwork sentinel. The order
// of their poses is the order of the frames that the game's logic names.
#include "sample_game/models/materials.h"
#include "sample_game/noise.h"
#include "sample_game/sample_game.h"

#include <algorithm>

namespace sample::models {
namespace {

// Builds both figures from numbers: a pose goes in, and a mesh of lathed parts, balls, rods and
// boxes comes out. Joints carry each part along with its parent, while the feet are placed apart
// from the body and Bend finds the knees between. SurveyorFrames and SentinelFrames list the poses
// in order, and AddFigures packs each list as one model. A frame's place in its list is its number
// in the game, so adding or moving a pose shifts the ones after it.
constexpr float FLOOR = -24;

// A foot's offset in a gait: it slides back along the floor, then swings forward through the air.
Vec3 Step(float phase, float reach, float lift)
{
    // The lift runs a quarter turn ahead of the slide, so the foot is highest halfway through its
    // swing. Cutting it off at 0 keeps the foot on the floor for the other half of the turn.
    return {reach * Wave(phase), 0, lift * std::max(Wave(phase + 0.25f), 0.0f)};
}

// All zeros is a man standing upright. The frames name these fields in designated initializers,
// which must follow the order of declaration.
struct SurveyorPose {
    float phase = 0;  // of the stride, in turns
    float stride = 0; // 1 at a run
    float crouch = 0;
    float lean = 0; // degrees forward
    float recoil = 0;
    float fall = 0; // 1 when he lies on his back
};

constexpr Material JACKET{formats::SHIRT_RAMP, 0.72f, Finish::Cloth};
constexpr Material TROUSERS{formats::PANTS_RAMP, 0.55f, Finish::Cloth};

void AddHelmet(Mesh& mesh, const Joint& neck)
{
    mesh.Lathe(neck.Scale({0.85f, 1.1f, 1}), 8,
               {{-3.5f, 8, RIVETED_BRASS}, {-0.5f, 7.4f}, {1.5f, 4.5f, COPPER}});
    const Joint head = neck.Move({0.5f, 0, 7});
    mesh.Ball(head, 7, BRASS, 10);
    mesh.Lathe(head, 6, {{6.5f, 1.5f, COPPER}, {8.3f, 1.5f}, {8.6f, 0}});
    // The front window has full size and the two at the sides 0.62 of it. Scaling leaves z alone,
    // so all three stand out equally far from the helmet.
    for (const float yaw : {0.0f, 82.0f, -82.0f}) {
        const float size = yaw == 0 ? 1 : 0.62f;
        mesh.Lathe(head.Yaw(yaw).Pitch(90).Scale({size, size, 1}), 8,
                   {{5, 4.6f, COPPER},
                    {7.6f, 4.4f},
                    {7.6f, 3.3f, IRON},
                    {8, 0, Material{formats::Glow::Cyan, 0.3f}}});
    }
    for (const float y : {-1.3f, 1.3f})
        mesh.Rod(head.Point({8.1f, y, -3.9f}), head.Point({8.1f, y, 3.9f}), 0.3f, BRASS, 3);
}

// The hip is a finished point in the model's space, but the foot is an offset from root. That is
// why the boots stay on the floor when the pelvis sinks, and the knees take up the difference.
void AddSurveyorLeg(Mesh& mesh, const Joint& root, Vec3 hip, Vec3 foot)
{
    const Joint boot = root.Move(foot);
    const Vec3 ankle = boot.Point({0, 0, 5});
    // Standing without a crouch, hip and ankle are about 17.7 apart, just within two lengths of
    // 8.9, so the leg is almost straight. A higher pelvis would be out of its reach.
    const Vec3 knee = Bend(hip, ankle, 8.9f, root.x);
    mesh.Lathe(Between(knee, hip), 7, {{0, 2.4f, TROUSERS}, {0.5f, 3.9f}, {1.1f, 4}});
    mesh.Ball(Joint{knee, root.x, root.y, root.z}, 3.3f, TROUSERS, 7);
    mesh.Lathe(Between(ankle, knee), 7,
               {{-0.3f, 2.4f, LEATHER}, {0.35f, 3.4f}, {0.35f, 2.8f}, {1, 2.5f, TROUSERS}});
    mesh.Lathe(boot.Move({1.6f, 0, 0}).Scale({1.55f, 1, 1}), 8,
               {{0, 0, IRON}, {0, 3.4f}, {1.5f, 3.4f}, {3.6f, 3, BRASS}, {5.2f, 0}});
}

void AddSurveyorArm(Mesh& mesh, const Joint& chest, float side, Vec3 hand)
{
    const Vec3 shoulder = chest.Point({0, side * 8.5f, 11.5f});
    // The elbow bends outward, down and a little back, as seen from the chest.
    const Vec3 elbow = Bend(shoulder, hand, 8, chest.Direction({-0.3f, side, -1}));
    mesh.Lathe(Between(elbow, shoulder), 7,
               {{-0.2f, 1.5f, JACKET}, {0.1f, 2.7f}, {1, 3.3f}, {1.3f, 0}});
    mesh.Lathe(Between(elbow, hand), 7,
               {{0, 2.6f, JACKET},
                {0.6f, 2.3f},
                {0.75f, 2.5f, BRASS},
                {1.05f, 2.3f, LEATHER},
                {1.25f, 0}});
}

Mesh Surveyor(const SurveyorPose& pose)
{
    Mesh mesh;
    // The figure tips about its feet, so the feet slide forward by up to 24 as he falls back,
    // which keeps the body near the middle of the model.
    const Joint root = Joint{{24 * pose.fall, 0, FLOOR + 5 * pose.fall}}.Pitch(-80 * pose.fall);
    const Joint pelvis = root.Move({0, 0, 23.5f - pose.crouch});
    for (const float side : {1.0f, -1.0f}) {
        // At a stand the feet are 2.5 fore and aft of the hips; at a run this offset fades to 0
        // and Step takes over. The quarter turns of opposite sign put the feet half a turn apart.
        const Vec3 stance{side * 2.5f * (1 - pose.stride), side * (5 + 3 * pose.fall), 0};
        AddSurveyorLeg(mesh, root, pelvis.Point({0, side * 4, -1}),
                       stance + Step(pose.phase + side / 4, 11, 7) * pose.stride);
    }

    const Joint chest = pelvis.Pitch(pose.lean).Yaw(-8 * pose.stride * Wave(pose.phase + 0.25f));
    mesh.Lathe(chest.Scale({0.76f, 1, 1}), 8,
               {{-4, 0, TROUSERS},
                {-2.5f, 7},
                {1, 7.6f},
                {4, 7.6f, Material{formats::Ramp::Clay, 0.3f, Finish::Riveted}},
                {10, 8.6f, JACKET},
                {14, 7.5f}});
    mesh.Box(chest.Move({5.8f, 0, 2.5f}), {0.7f, 2, 1.8f}, BRASS);
    AddHelmet(mesh, chest.Move({0, 0, 15}));
    for (const float side : {1.0f, -1.0f}) {
        mesh.Lathe(
            chest.Move({-8.5f, side * 3.3f, 0}), 7,
            {{1, 0, VERDIGRIS}, {2, 3}, {8, 3}, {10, 3, BRASS}, {14, 3, VERDIGRIS}, {16, 0}});
        mesh.Rod(chest.Point({-8.5f, side * 3.3f, 15}), chest.Point({-4.5f, side * 2, 21}), 0.9f,
                 RUBBER);
    }

    // As he falls his arms fly apart, the gun in the right one.
    const Joint gun = chest.Move({8 - pose.recoil - 9 * pose.fall, -4 - 15 * pose.fall, 6})
                          .Pitch(90 - pose.lean - 4 * pose.recoil + 80 * pose.fall);
    // The gun's pitch takes the chest's lean off again, so it stays level when he leans 10 degrees
    // at a run, and a recoil of 3 tips the muzzle up by 12.
    mesh.Lathe(gun, 6,
               {{-4, 0, WOOD},
                {-4, 1.6f},
                {1, 1.8f},
                {5, 2.1f, BRASS},
                {9, 1.6f, ARC_LIGHT},
                {11, 2.1f, COPPER},
                {15, 0, STEEL}});
    // Both hands are points on the gun, so the arms follow its recoil by themselves. In the fall
    // only the left hand leaves it, 40 units to the side at the end.
    AddSurveyorArm(mesh, chest, -1, gun.Point({1.5f, -0.5f, 0}));
    AddSurveyorArm(mesh, chest, 1, gun.Point({1.5f, 2 + 38 * pose.fall, 4}));
    return mesh;
}

std::vector<Mesh> SurveyorFrames()
{
    std::vector<Mesh> frames;
    for (const float breath : {0.0f, 0.4f, 0.7f, 0.3f})
        frames.push_back(Surveyor({.crouch = breath, .lean = 2 * breath}));
    // At 0 and 3 the feet are farthest apart, 11 ahead and 11 behind, so the hips drop by 3 there
    // and by 1.2 in between.
    for (int i = 0; i < 6; i++)
        frames.push_back(
            Surveyor({.phase = i / 6.0f, .stride = 1, .crouch = i % 3 ? 1.2f : 3, .lean = 10}));
    for (const float recoil : {3.0f, 1.8f, 0.6f})
        frames.push_back(Surveyor({.crouch = 1, .lean = -recoil, .recoil = recoil}));
    for (const float lean : {-18.0f, -8.0f})
        frames.push_back(Surveyor({.crouch = 2, .lean = lean}));
    // The fall overshoots to 1.05 and settles at 1. The half wave buckles the knees most near the
    // middle and has them straight again at the end.
    for (const float fall : {0.04f, 0.18f, 0.42f, 0.75f, 1.05f, 1.0f})
        frames.push_back(
            Surveyor({.crouch = 7 * Wave(fall / 2), .lean = 22 * Wave(fall / 2), .fall = fall}));
    return frames;
}

struct SentinelPose {
    float phase = 0;  // of the clockwork, in turns
    float stride = 0; // 1 at a walk
    float pitch = 0;
    float roll = 0;
    float charge = 0; // the eye swells and the lid lifts
    float recoil = 0;
    float wreck = 0; // 1 when it lies broken
};

// The bearings 60, 180 and 300 leave the front free for the eye. Feet are placed from the model's
// origin and hips from the body, so the body can bob and tilt over planted feet. Step moves every
// foot along x, the way it walks, not along the leg's own bearing.
void AddSentinelLeg(Mesh& mesh, const Joint& body, int leg, const SentinelPose& pose)
{
    const float bearing = 60 + 120.0f * leg;
    const Vec3 out = Joint{}.Yaw(bearing).x;
    const Vec3 hip = body.Yaw(bearing).Point({7, 0, -8});
    const Vec3 foot = out * (17 + 15 * pose.wreck) + Vec3{0, 0, FLOOR} +
                      Step(pose.phase + leg / 3.0f, 7, 7) * pose.stride;
    const Vec3 knee =
        Bend(hip, foot + Vec3{0, 0, 7 - 7 * pose.wreck}, 14.5f, out + Vec3{0, 0, 0.6f});
    mesh.Lathe(Between(hip, knee), 5,
               {{0, 2.2f, IRON}, {0.45f, 2}, {0.45f, 1.1f}, {1, 1.1f, STEEL}});
    mesh.Ball(Joint{knee}, 2.9f, COPPER, 7);
    mesh.Lathe(Between(foot, knee), 6,
               {{0, 0, IRON},
                {0, 2.4f},
                {0.1f, 0.9f},
                {0.35f, 0.9f, STEEL},
                {0.8f, 2.7f, BRASS},
                {0.98f, 1.4f}});
}

Mesh Sentinel(const SentinelPose& pose)
{
    Mesh mesh;
    // The body bobs by 0.4 once a turn at rest, and by 1.4 three times a turn at a walk, once for
    // each leg. A full wreck lowers it from 13 to -14, 10 above the floor.
    const float height =
        13 + (0.4f + pose.stride) * Wave(pose.phase * (1 + 2 * pose.stride)) - 27 * pose.wreck;
    const Joint body = Joint{{-pose.recoil, 0, height}}.Pitch(pose.pitch).Roll(pose.roll);
    for (int leg = 0; leg < 3; leg++)
        AddSentinelLeg(mesh, body, leg, pose);

    mesh.Lathe(body, 10,
               {{-13, 0, IRON},
                {-10, 5.5f},
                {-6, 8, RUBBER},
                {-2, 10.8f, RIVETED_BRASS},
                {4, 11.2f, VENTED_BRASS},
                {6, 10.2f, COPPER},
                {6, 0, IRON}});
    constexpr int TEETH = 8;
    // One turn of the phase moves the ring by a single tooth, 45 degrees, so the last frame of a
    // loop runs into the first without a jump.
    for (int tooth = 0; tooth < TEETH; tooth++) {
        mesh.Lathe(body.Move({0, 0, -6})
                       .Yaw((tooth + pose.phase) * 360 / TEETH)
                       .Pitch(90)
                       .Scale({0.6f, 1, 1}),
                   4, {{7, 2, STEEL}, {11.5f, 1.3f}, {11.5f, 0}});
    }

    // The lid is hinged at the back, and springs open when the works burst.
    const Joint lid =
        body.Move({-10, 0, 6}).Pitch(-9 * pose.charge - 55 * pose.wreck).Move({10, 0, 0});
    // Moving to the back edge, tilting and moving forward again turns the lid about its hinge: 9
    // degrees at full charge, 55 as a wreck.
    mesh.Lathe(lid, 10,
               {{0, 0, IRON},
                {0, 11.6f},
                {1, 10, VERDIGRIS},
                {4.5f, 7.8f},
                {7, 3.5f},
                {7.5f, 1.2f, BRASS},
                {10, 1.7f},
                {13.5f, 0}});

    // The eye is 1.3 times its size at full charge and shrinks to nothing as the wreck reaches 1.
    const float eye = (1 + 0.3f * pose.charge) * (1 - pose.wreck);
    const Joint face = body.Move({0, 0, 1}).Pitch(90);
    mesh.Lathe(face, 8, {{8.5f, 5.8f, COPPER}, {13.5f, 5.2f}, {13.5f, 4.2f, BRASS}, {12, 0, IRON}});
    mesh.Lathe(
        face.Move({0, 0, 11}).Scale(eye), 8,
        {{1.5f, 3.9f, RED_LIGHT}, {3.6f, 1.9f}, {4.2f, 0, Material{formats::Glow::Fire, 0.8f}}});
    // The body has already moved back by the recoil, so the barrel moves twice as far: 8 units for
    // a recoil of 4.
    mesh.Lathe(body.Move({-pose.recoil, 0, -9}).Pitch(90), 6,
               {{3, 2.3f, IRON}, {12, 1.6f}, {15.5f, 2.3f, BRASS}, {14, 0, IRON}});

    // The key's handle looks the same after half a turn, so 180 degrees for each turn of the phase
    // are enough to close the loop.
    const Joint key = body.Move({0, 0, 1}).Pitch(-90).Yaw(180 * pose.phase);
    mesh.Rod(key.Point({0, 0, 10}), key.Point({0, 0, 17}), 0.9f, STEEL);
    for (const float side : {1.0f, -1.0f}) {
        mesh.Lathe(key.Move({0, side * 3.4f, 17.5f}).Pitch(90), 6,
                   {{-0.6f, 1.5f, BRASS}, {0, 3.5f}, {0.6f, 1.5f}, {-0.6f, 1.5f}});
    }
    return mesh;
}

std::vector<Mesh> SentinelFrames()
{
    std::vector<Mesh> frames;
    for (const float phase : {0.0f, 0.25f, 0.5f, 0.75f})
        frames.push_back(Sentinel({.phase = phase}));
    for (int i = 0; i < 8; i++)
        frames.push_back(
            Sentinel({.phase = i / 8.0f, .stride = 1, .pitch = 5, .roll = 5 * Wave(i / 8.0f)}));
    for (const float charge : {0.3f, 0.7f, 1.0f})
        frames.push_back(Sentinel({.phase = charge, .pitch = 7 * charge, .charge = charge}));
    // The first of these is frame 15, the one at which the logic fires the spark. Its charge of 1
    // carries on from the pose before.
    for (const float recoil : {4.0f, 2.5f, 1.0f})
        frames.push_back(Sentinel({.pitch = -3 * recoil, .charge = recoil / 4, .recoil = recoil}));
    // The second jolt swings back the other way, and more weakly. The charge takes its size alone,
    // since a negative one would press the lid into the body.
    for (const float jolt : {1.0f, -0.4f})
        frames.push_back(
            Sentinel({.pitch = -16 * jolt, .roll = 14 * jolt, .charge = 1.5f * std::abs(jolt)}));
    for (const float wreck : {0.0f, 0.05f, 0.15f, 0.35f, 0.65f, 1.0f, 0.92f, 1.0f}) {
        // The count of frames so far grows with each pose, so the roll changes sides every time:
        // -14 at first, as 20 frames come before, and fading out as the wreck nears 1.
        const float shudder = (frames.size() % 2 ? 14 : -14) * (1 - wreck);
        frames.push_back(Sentinel(
            {.phase = wreck, .pitch = 16 * wreck, .roll = shudder + 12 * wreck, .wreck = wreck}));
    }
    return frames;
}

} // namespace

void AddFigures(formats::Pack& pack)
{
    pack.Add("progs/player.mdl", BuildModel(SurveyorFrames())); // the server asks for this name
    pack.Add("progs/sentinel.mdl", BuildModel(SentinelFrames()));
}

} // namespace sample::models
