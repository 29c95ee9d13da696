// Alias models, against rays cast at them and against the light that they were given.
#include "core/console.h"
#include "formats/model.h"
#include "formats/palette.h"
#include "models/palette.h"
#include "renderer/alias.h"
#include "renderer/canvas.h"
#include "renderer/normals.h"

#include <algorithm>
#include <map>
#include <optional>

using formats::Image;
using testing::HasSubstr;

namespace {

constexpr uint8_t GLOW = LIT_COLORS; // from here on a texel is drawn as it is
constexpr Vec3 BOX{20, 12, 8};       // half the size of the box model
// The index of the normal that points straight up, which the test of the normals confirms.
constexpr int NORMAL_UP = 5;

// Side 2 * axis + (1 when positive) has the colour GLOW + side.
formats::AliasModel BoxModel()
{
    formats::AliasModel model;
    formats::Pose pose;
    for (int side = 0; side < 6; side++) {
        const int axis = side / 2;
        const float sign = side % 2 ? 1 : -1;
        for (const auto& [a, b] : {std::pair(-1, -1), {-1, 1}, {1, 1}, {1, -1}}) {
            Vec3 corner;
            corner[axis] = sign * BOX[axis];
            // The factor sign mirrors the corners of the negative sides, which keeps their order,
            // seen from outside, the same as on the positive ones. Without it three sides would
            // face inwards.
            corner[(axis + 1) % 3] = sign * a * BOX[(axis + 1) % 3];
            corner[(axis + 2) % 3] = b * BOX[(axis + 2) % 3];
            pose.vertices.push_back({corner});
            model.skin_points.push_back({side, 0});
        }
        model.triangles.push_back({{4 * side, 4 * side + 1, 4 * side + 2}});
        model.triangles.push_back({{4 * side, 4 * side + 2, 4 * side + 3}});
    }
    model.skins.emplace_back(formats::Paint(8, 1, [](int x, int) { return GLOW + x; }));
    model.frames.emplace_back(pose);
    return model;
}

// A square of 32 units that faces -x, with the left half of the skin on it.
formats::AliasModel PanelModel(const Image& skin, uint8_t top_normal = 255)
{
    const int s = skin.width / 2;
    formats::AliasModel model;
    model.skins.emplace_back(skin);
    model.skin_points = {
        {0, 0, true}, {s, 0, true}, {s, skin.height, true}, {0, skin.height, true}};
    model.triangles = {{{0, 1, 2}}, {{0, 2, 3}}};
    model.frames.emplace_back(formats::Pose{"panel",
                                            {{{0, 16, 16}, top_normal},
                                             {{0, -16, 16}, top_normal},
                                             {{0, -16, -16}, 255},
                                             {{0, 16, -16}, 255}}});
    return model;
}

// A ray that misses has no colour and depth 0, the same as a pixel that nothing was drawn on.
// Depths are inverse, so larger is nearer.
struct Hit {
    std::optional<int> color;
    float depth = 0;
};

// The origin and direction are in the box's own space.
Hit CastAtBox(Vec3 origin, Vec3 direction)
{
    Hit entry{{}, -INFINITY};
    float exit = INFINITY;
    for (int axis = 0; axis < 3; axis++) {
        const float wall = direction[axis] < 0 ? BOX[axis] : -BOX[axis];
        const float distance = (wall - origin[axis]) / direction[axis];
        if (distance > entry.depth)
            entry = {GLOW + 2 * axis + (wall > 0), distance};
        exit = std::min(exit, (-wall - origin[axis]) / direction[axis]);
    }
    // An entry nearer than 5 counts as a miss, also when the ray starts inside the box.
    return entry.depth >= 5 && entry.depth < exit ? Hit{entry.color, DEPTH_SCALE / entry.depth}
                                                  : Hit{};
}

class AliasTest : public Canvas {
protected:
    // Goes the way of the game: the bounding box decides first whether and how the model is drawn,
    // and its verdict is returned so that tests can count it.
    static AliasVisibility DrawModel(const Entity& entity, bool colored = false, int ambient = 128,
                                     int shade = 0)
    {
        const AliasVisibility visibility = R_AliasTestBoundingBox(entity);
        if (visibility != AliasVisibility::Hidden && colored)
            R_AliasColoredDrawModel(entity, visibility,
                                    {{ambient, ambient, ambient}, {shade, shade, shade}});
        else if (visibility != AliasVisibility::Hidden)
            R_AliasDrawModel(entity, visibility, {ambient, shade});
        return visibility;
    }

    // Vertices snap to whole pixels, so a pixel may show what a ray a little beside its own finds.
    static bool AgreesWithRays(const Entity& box, int x, int y)
    {
        // The pitch of alias models turns the other way, hence the minus sign.
        const Axes axes = AngleToAxes({-box.angles.x, box.angles.y, box.angles.z});
        const auto local = [&](Vec3 v) {
            // The right axis is negated because y points to the left in the model's space.
            return Vec3{Dot(v, axes.forward), -Dot(v, axes.right), Dot(v, axes.up)};
        };
        const Vec3 eye = local(r_vieworigin - box.origin);

        bool too_far = true;
        bool too_near = true;
        // Collects evidence over several calls. Rays that find the pixel's colour clear too_far or
        // too_near as soon as one of them does not call the depth wrong in that direction, with 3
        // percent of tolerance. The pixel agrees once both are cleared, be it by one ray or by two
        // whose depths lie on either side of it.
        const auto matches = [&](float u, float v) {
            const Hit hit = CastAtBox(eye, local(Ray(x + u, y + v)));
            if (hit.color.value_or(BLANK) == Pixel(x, y)) {
                too_far = too_far && Depth(x, y) < hit.depth * 0.97f;
                too_near = too_near && Depth(x, y) > hit.depth * 1.03f;
            }
            return !too_far && !too_near;
        };
        bool found = matches(0, 0);
        // Tries offsets from -2 to 2 pixels in steps of a tenth, in both directions, but only if
        // the ray through the pixel itself did not settle it.
        for (int i = 0; i < 41 * 41 && !found; i++)
            found = matches(i % 41 * 0.1f - 2, i / 41 * 0.1f - 2);
        return found;
    }
};

} // namespace

TEST(Normals, CoverTheSphereEvenly)
{
    EXPECT_LT(Length(r_normaltable[0] - Vec3{-0.525731f, 0, 0.850651f}), 1e-6);
    EXPECT_LT(Length(r_normaltable[5] - Vec3{0, 0, 1}), 1e-6);
    EXPECT_LT(Length(r_normaltable[161] - Vec3{-0.688191f, -0.587785f, -0.425325f}), 1e-6);

    std::map<int, int> by_neighbors;
    for (const Vec3 normal : r_normaltable) {
        EXPECT_NEAR(Length(normal), 1, 1e-6);
        // Neighbours are normals between about 14 and 20 degrees apart; the upper limit also keeps
        // a normal from counting itself. The 12 corners of an icosahedron have five neighbours and
        // the 150 points between them six, 162 in all.
        by_neighbors[std::count_if(r_normaltable.begin(), r_normaltable.end(), [&](Vec3 other) {
            return Dot(normal, other) > 0.94f && Dot(normal, other) < 0.97f;
        })]++;
    }
    EXPECT_EQ(by_neighbors, (std::map<int, int>{{5, 12}, {6, 150}}));
}

TEST_F(AliasTest, EveryWayOfDrawingAgreesWithRays)
{
    Entity& box = AddModel(WriteAliasModel(BoxModel()));
    std::map<AliasVisibility, int> judged;
    for (int view = 0; view < 300; view++) {
        SCOPED_TRACE(view);
        const Vec3 eye = RandomVector(500);
        Look(eye, RandomVector(180));
        r_aliassizeadj = 0;
        // With 1000 the model is drawn row by row and with 0 it may be drawn as points. The period
        // of 2 here and of 4 for the coloured light below bring together all four combinations.
        r_aliassizebase = view % 2 ? 0 : 1000;
        const float distance = Random(0, view % 3 ? 100 : 30);
        box.origin = eye + r_viewaxes.forward * distance + RandomVector(28);
        box.angles = RandomVector(180);

        const AliasVisibility visibility = DrawModel(box, view % 4 < 2);
        ASSERT_TRUE(MarginIsBlank());
        int wrong = 0;
        for (int y = r_viewdef.rect.y; y < r_viewdef.rectbottom; y += 3) {
            // The start moves with y, so that neighbouring rows of samples look at different
            // columns.
            for (int x = r_viewdef.rect.x + y % 7; x < r_viewdef.rectright; x += 7) {
                wrong += !AgreesWithRays(box, x, y);
                // This also creates the entry for a hidden box, with a count of zero, which is why
                // that verdict is tested with contains and the others by their counts.
                judged[visibility] += Pixel(x, y) != BLANK;
            }
        }
        ASSERT_LE(wrong, 2) << "more than the corners and edges of hidden sides can explain";
    }
    EXPECT_TRUE(judged.contains(AliasVisibility::Hidden));
    for (const auto way :
         {AliasVisibility::Clipped, AliasVisibility::Inside, AliasVisibility::Distant})
        EXPECT_GT(judged[way], 1000);
}

TEST_F(AliasTest, SkinsAreMappedAndBackTrianglesCrossTheSeam)
{
    // The skin has 8 by 3 blocks of 8 texels, each with its own colour.
    const Image skin =
        formats::Paint(64, 24, [](int x, int y) { return GLOW + x / 8 + y / 8 * 8; });
    for (const bool front : {true, false}) {
        formats::AliasModel model = PanelModel(skin);
        model.triangles[0].faces_front = model.triangles[1].faces_front = front;
        Entity& panel = AddModel(WriteAliasModel(model));

        // Row by row, by points, and cut by the view's left side.
        for (const auto& [left, far_beyond] : {std::pair(0, 1000), {0, 0}, {56, 1000}}) {
            Look();
            r_aliassizeadj = 0;
            r_aliassizebase = far_beyond;
            panel.origin = {64, static_cast<float>(left), 0};
            DrawModel(panel);
            for (int t = 0; t < 3; t++) {
                for (int s = 1; s < 4; s++) { // a unit is 2 pixels wide and 5/3 high
                    // The panel starts at column 128 and a block of 8 texels is 16 pixels wide, so
                    // 136 + 16 * s is the middle of a block. Moving the panel 56 units to the left
                    // shifts it by 112 pixels. Back triangles read 32 texels further on, which is
                    // four blocks.
                    EXPECT_EQ(Pixel(136 + 16 * s - 2 * left, 82 + 18 * t),
                              GLOW + (front ? s : s + 4) + 8 * t)
                        << left << " " << s << "," << t;
                }
            }
        }
    }
}

TEST_F(AliasTest, LightRunsFromAmbientToWhatFacesIt)
{
    // Under this colour map a pixel shows the row that lit it.
    const Image rows = formats::Paint(256, 64, [](int, int row) { return row; });
    const uint8_t texel = formats::Shade(formats::Ramp::Grey, 0.4f);
    Entity& panel =
        AddModel(WriteAliasModel(PanelModel(Image(8, 8, texel), NORMAL_UP)), {32, 0, 0});
    panel.colormap = rows.pixels.data();
    // At 32 units the panel reaches about 53 pixels up and down from the middle, so these rows lie
    // just inside its edges.
    constexpr int TOP = 46;
    constexpr int BOTTOM = 151;

    // A row is a quarter of the light that is lacking from 255. Ambient 100 gives 155 / 4 = 38,
    // and with 80 more on the upper vertices 75 / 4 = 18. The vector is the way the light travels,
    // so -1 in z shines on a normal that points up. Light from below and a negative shade add
    // nothing, full light stops at row 0, and darkness stops at 62.
    const struct {
        AliasLighting light;
        int top;
        int bottom;
    } cases[] = {
        {{0, 0}, 62, 62},
        {{255, 100, {0, 0, -1}}, 0, 0},
        {{100, 80, {0, 0, -1}}, 18, 38},
        {{100, 80, {0, 0, 1}}, 38, 38},
        {{100, -80, {0, 0, -1}}, 38, 38},
    };
    for (const auto& [light, top, bottom] : cases) {
        Look();
        R_AliasDrawModel(panel, AliasVisibility::Inside, light);
        EXPECT_EQ(Pixel(160, TOP), top);
        EXPECT_EQ(Pixel(160, 99), (top + bottom) / 2);
        EXPECT_EQ(Pixel(160, BOTTOM), bottom);
    }

    // Coloured drawing looks up the nearest palette colour in this table, so it has to be filled
    // first.
    R_Load24To8Table();
    const Rgb color = PaletteColor(texel);
    R_AliasColoredDrawModel(panel, AliasVisibility::Inside, {{128, 128, 128}});
    EXPECT_EQ(PaletteColor(Pixel(160, 99)), color);
    // Ambient 128 leaves a channel as it is. Green has 32, a quarter, at the bottom, and the shade
    // adds as much again at the top; blue has no light at all.
    R_AliasColoredDrawModel(panel, AliasVisibility::Inside,
                            {{128, 32, 0}, {0, 128, 0}, {0, 0, -1}});
    EXPECT_EQ(Pixel(160, TOP), NearestPaletteIndex({color.red, color.green / 2, 0}));
    EXPECT_EQ(Pixel(160, BOTTOM), NearestPaletteIndex({color.red, color.green / 4, 0}));
}

TEST_F(AliasTest, TheWeaponStaysInFrontOfNearerThings)
{
    const Entity& wall = AddModel(WriteAliasModel(PanelModel(Image(8, 8, GLOW))), {16, 0, 0});
    const Entity& gun = AddModel(WriteAliasModel(PanelModel(Image(8, 8, GLOW + 1))), {32, 0, 0});
    DrawModel(wall);
    // The gun is twice as far away as the wall, so this draw changes no pixel.
    DrawModel(gun);
    EXPECT_EQ(Pixel(160, 100), GLOW);
    R_AliasDrawModel(gun, AliasVisibility::Weapon, {});
    EXPECT_EQ(Pixel(160, 100), GLOW + 1);
    // At 32 units the depth is 1024, and the weapon gets three times that, which beats the 2048 of
    // the wall at 16 units.
    EXPECT_EQ(Depth(160, 100), 3 * 1024);
    // The hidden gun counts as drawn too.
    EXPECT_EQ(r_aliasdrawcount, 3);
}

TEST_F(AliasTest, SkinsAndPosesFollowTheEntityAndTheClock)
{
    formats::AliasModel model = PanelModel(Image(8, 8, GLOW));
    model.skins.emplace_back(std::vector{Image(8, 8, GLOW + 1), Image(8, 8, GLOW + 2)}, 0.1f);
    std::vector<formats::Pose> poses(2, model.frames[0].items[0]);
    for (formats::PoseVertex& vertex : poses[1].vertices)
        vertex.position.x = 32;
    model.frames.emplace_back(poses, 0.2f);
    Entity& panel = AddModel(WriteAliasModel(model), {32, 0, 0});
    // This is added to the clock. At 0.05 the sum is 0.15: the second skin of 0.1 seconds, but
    // still the first pose of 0.2. At 0.15 it is 0.25: the skins have started over, while the
    // second pose has begun, 32 units further back.
    panel.syncbase = 0.1f;

    const auto seen = [&](int number, double time, bool colored = false) {
        Look();
        panel.skinnum = panel.frame = number;
        cl.time = time;
        DrawModel(panel, colored);
        // Turns the inverse depth back into a distance, which tells the poses apart.
        return std::pair(Pixel(160, 100) - GLOW, ToInt(DEPTH_SCALE / Depth(160, 100)));
    };
    EXPECT_EQ(seen(1, 0.05), std::pair(2, 32));
    EXPECT_EQ(seen(1, 0.15), std::pair(1, 64));

    // The complaints are printed only for developers. A wrong number falls back to skin and frame
    // 0, and the test of the bounding box complains about the frame before the drawing does.
    developer.value = 1;
    EXPECT_EQ(OutputOf([&] { EXPECT_EQ(seen(2, 0.15), std::pair(0, 32)); }),
              "No such frame 2 model0\nR_AliasSetupSkin: no such skin # 2\n"
              "R_AliasSetupFrame: no such frame 2\n");
    EXPECT_THAT(OutputOf([&] { seen(-1, 0, true); }),
                HasSubstr("R_AliasColoredSetupSkin: no such skin # -1\n"));
    panel.colormap = nullptr;
    EXPECT_EQ(FatalErrorOf([&] { seen(0, 0); }), "R_AliasDrawModel: !currententity->colormap");
}

TEST_F(AliasTest, NothingMakesThemLeaveTheirBuffers)
{
    R_Load24To8Table();
    std::vector<Entity*> entities;
    // The sizes run from a model that is a single point to one whose coordinates overflow when
    // they are multiplied.
    for (const float reach : {0.0f, 4.0f, 30.0f, 30.0f, 300.0f, 1e6f, 1e30f}) {
        formats::AliasModel model;
        formats::Pose pose;
        const auto below = [&](int limit) { return static_cast<int>(random() % limit); };
        for (int i = 0; i < 6; i++) {
            pose.vertices.push_back({RandomVector(reach), static_cast<uint8_t>(random())});
            // Skin points range from -4 to 8 and from -3 to 6 on a skin of 4 by 3, so many lie
            // outside it. The corners of a triangle may also coincide.
            model.skin_points.push_back({below(13) - 4, below(10) - 3, below(2) == 0});
            model.triangles.push_back({{below(6), below(6), below(6)}, below(2) == 0});
        }
        model.skins.emplace_back(Image(4, 3, LIT_COLORS - 1));
        model.frames.emplace_back(pose);
        // The pointers are used after further models were added, so AddModel must not move its
        // entities.
        entities.push_back(&AddModel(WriteAliasModel(model)));
    }

    int views_with_pixels = 0;
    for (int view = 0; view < 400; view++) {
        LookHostile();
        r_aliassizebase = view % 4 ? 200 : -INFINITY;
        for (Entity* entity : entities) {
            entity->origin = HostileVector(40) + Vec3{40, 0, 0};
            entity->angles = HostileVector(180);
            const Vec3 light = HostileVector(300);
            DrawModel(*entity, view % 2, ToInt(light.x), ToInt(light.y));
        }
        // Rounding can make the test of the box wrong, so no verdict may be fatal.
        for (const auto verdict : {AliasVisibility::Weapon, AliasVisibility::Distant})
            R_AliasDrawModel(*entities[view % entities.size()], verdict, {0, 192});
        ASSERT_TRUE(MarginIsBlank()) << view;
        views_with_pixels += Depth(160, 100) != 0;
    }
    // Guards against a test that passes because hardly anything was drawn.
    EXPECT_GT(views_with_pixels, 80);
}
