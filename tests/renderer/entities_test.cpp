// Models, sprites and particles together in a level, as a whole frame draws them.
#include "formats/model.h"
#include "formats/palette.h"
#include "renderer/canvas.h"
#include "renderer/normals.h"
#include "renderer/particles.h"

#include <algorithm>

using formats::Ramp;
using formats::Shade;

namespace {

// A chequered ball with a glowing belt.
formats::AliasModel Ball(float radius)
{
    constexpr int RINGS = 8;
    constexpr int SECTORS = 16;

    formats::AliasModel model;
    formats::Pose pose;
    for (int ring = 0; ring <= RINGS; ring++) {
        // Runs to SECTORS inclusive, so the first and last vertex of a ring share a place but not
        // a skin column. Without the double, the last sector would squeeze the whole skin in
        // backwards.
        for (int sector = 0; sector <= SECTORS; sector++) {
            const Vec3 out = AngleToAxes({ring * 22.5f - 90, sector * 22.5f + 5, 0}).forward;
            // A model stores a normal as an index into the table, and the entry with the greatest
            // dot product is the one closest to the true direction.
            const auto normal =
                std::max_element(r_normaltable.begin(), r_normaltable.end(),
                                 [&](Vec3 a, Vec3 b) { return Dot(a, out) < Dot(b, out); });
            pose.vertices.push_back(
                {out * radius, static_cast<uint8_t>(normal - r_normaltable.begin())});
            model.skin_points.push_back({8 * sector, 8 * ring});
            // A ring has 17 vertices, so last - SECTORS - 1 is the vertex beside this one in the
            // ring before. For ring 1 and sector 1, last is 18, and the two triangles are 18, 17,
            // 0 and 18, 0, 1. The first ring and the first sector have nothing behind them to
            // join.
            if (const int last = std::ssize(pose.vertices) - 1; ring > 0 && sector > 0) {
                model.triangles.push_back({{last, last - 1, last - SECTORS - 2}});
                model.triangles.push_back({{last, last - SECTORS - 2, last - SECTORS - 1}});
            }
        }
    }
    model.skins.emplace_back(formats::Paint(8 * SECTORS, 8 * RINGS, [](int x, int y) {
        if (y / 2 == 14)
            return Shade(formats::Glow::Cyan, 0.8f);
        return Shade((x ^ y) & 8 ? Ramp::Grey : Ramp::Coral, 0.6f);
    }));
    model.frames.emplace_back(pose);
    return model;
}

// A ring that is brighter at the top, with a hole in it.
formats::SpriteImage Ring()
{
    return formats::Centered(formats::Paint(32, 32, [](int x, int y) {
        // Doubled coordinates put the centre between texels 15 and 16 on a whole number. The
        // limits 300 and 1000 amount to radii of about 8.7 and 15.8 texels.
        const int distance = (2 * x - 31) * (2 * x - 31) + (2 * y - 31) * (2 * y - 31);
        return distance < 300 || distance > 1000 ? formats::CLEAR_INDEX
                                                 : Shade(formats::Glow::Fire, 1 - y / 32.0f);
    }));
}

class EntitiesTest : public Canvas {
protected:
    void DrawScene(Lighting lighting)
    {
        formats::Map map = formats::BoxRoom({-64, -256, 0}, {900, 256, 200});
        map.brushes.push_back(formats::Box({150, -150, 0}, {166, -100, 200}));
        map.lights = {{{60, 120, 100}, 200, 500, {1, 0.6f, 0.3f}},
                      {{100, -160, 100}, 200, 500, {0.3f, 0.6f, 1}},
                      {{600, 0, 100}}};
        Cvar_SetValue("viewsize", 100);
        Resize(640, 400);
        LoadLevel(map, lighting);

        // Whole, sunk in the floor, behind the pillar, over the view's side, and far away.
        const Bytes ball = WriteAliasModel(Ball(24));
        for (const Vec3 origin :
             {Vec3{120, 50, 60}, {130, -20, 8}, {200, -110, 60}, {60, 62, 84}, {700, -60, 90}})
            AddModel(ball, origin, {20, origin.x, 0});
        cl.viewent = AddModel(WriteAliasModel(Ball(6)), {10, -8, 56});
        // AddModel also lists the model among the visible entities. It is copied to the view model
        // and taken off the list, or it would be drawn a second time as part of the scene.
        cl_visible_entities.pop_back();
        cl.stats[STAT_HEALTH] = 1;

        AddModel(formats::WriteSprite({{Ring()}}), {100, 20, 76});
        AddModel(formats::WriteSprite({{Ring()}, formats::SpriteType::Oriented}), {90, -56, 100},
                 {-30, -30, 0});
        R_RunParticleEffect({300, -60, 130}, {}, 0, EXPLOSION_PARTICLES);
        R_ParticleTrail({90, 70, 20}, {90, -100, 20}, TrailType::Rocket);
        // The clock moves on only after both effects have been started, so the frame shows them at
        // a fixed age.
        cl.time = 0.125;
        R_UpdateParticles(800);
        Draw({0, 0, 64});
    }
};

} // namespace

TEST_F(EntitiesTest, ReferenceFrameInGreyLight)
{
    DrawScene(Lighting::Grey);
    ExpectFrame("entities_grey", 0x8ED5F54A080FBF3F);
}

TEST_F(EntitiesTest, ReferenceFrameInColoredLight)
{
    DrawScene(Lighting::Colored);
    ExpectFrame("entities_colored", 0x163123E2DEB603A9);
}
