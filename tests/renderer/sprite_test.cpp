// Sprites, against rays cast at the quad that each type should give.
#include "formats/model.h"
#include "renderer/canvas.h"
#include "renderer/sprite.h"

using formats::Image;
using Type = formats::SpriteType;

namespace {

// Tiles of 8 by 8 texels, of which one is a hole. The origin is off the picture's centre.
formats::SpriteImage Tiles()
{
    return {formats::Paint(40, 24,
                           [](int x, int y) {
                               // Numbers the tiles row by row, five to a row. Texel (9, 10) is in
                               // column 1 of row 1, hence tile 6, which becomes the hole with
                               // colour 255.
                               const int tile = x / 8 + 5 * (y / 8);
                               return tile == 6 ? 255 : tile;
                           }),
            -12, 20};
}

// Worked out by angles, where the drawer uses vectors.
Axes ExpectedAxes(Type type, const Entity& entity, Vec3 view_angles)
{
    // Reads the current view, so the view has to be set before the expected axes are asked for.
    const Vec3 to_sprite = entity.origin - r_vieworigin;
    const auto bearing =
        static_cast<float>(std::atan2(to_sprite.y, to_sprite.x) / RADIANS_PER_DEGREE);
    // Indexed by the type's number, so the rows must keep the order of SpriteType. The second
    // takes only the bearing from the eye to the sprite, which keeps it upright; the last is the
    // view's angles with the entity's roll taken off.
    const Vec3 angles[] = {{0, view_angles.y, 0},
                           {0, bearing, 0},
                           view_angles,
                           entity.angles,
                           view_angles - Vec3{0, 0, entity.angles.z}};
    return AngleToAxes(angles[static_cast<int>(type)]);
}

class SpriteTest : public Canvas {
protected:
    Entity& AddSprite(Type type, const formats::SpriteImage& image = Tiles(), float beam_length = 0)
    {
        return AddModel(formats::WriteSprite({{image}, type, beam_length}));
    }

    // Judges the pixels that lie well inside a tile or well outside the picture, and returns how
    // many it found in tiles.
    static int ExpectTilesWhereRaysFindThem(Vec3 origin, const Axes& axes)
    {
        const formats::SpriteImage tiles = Tiles();
        // The eye relative to the quad's origin, so that the quad's plane passes through zero in
        // the sums below.
        const Vec3 eye = r_vieworigin - origin;
        int judged = 0;
        for (int y = r_viewdef.rect.y; y < r_viewdef.rectbottom; y += 3) {
            // Shifting the start by y % 5 spreads the probes: the rows 0, 3, 6, 9 and 12 start at
            // the offsets 0, 3, 1, 4 and 2, so all columns get their turn.
            for (int x = r_viewdef.rect.x + y % 5; x < r_viewdef.rectright; x += 5) {
                const Vec3 ray = Ray(x, y);
                const float slope = Dot(ray, axes.forward);
                // Solves Dot(eye + ray * z, forward) = 0. A slope near zero makes z huge or
                // infinite, but the test below drops such pixels.
                const float z = -Dot(eye, axes.forward) / slope;
                // One unit is one texel. With left at -12, a point 4 units left of the origin has
                // s = -4 + 12 = 8, and t grows downwards from the upper edge.
                const float s = Dot(eye + ray * z, axes.right) - tiles.left;
                const float t = tiles.up - Dot(eye + ray * z, axes.up);
                // Leaves out quads seen nearly edge-on, points close to the eye, and points within
                // a texel of a tile's border, where rounding decides the colour. For s = 15.5 the
                // remainder is -0.5, so that pixel is skipped.
                if (std::abs(slope) < 0.4f || std::abs(z) < 2 ||
                    std::abs(std::remainder(s, 8)) < 1 || std::abs(std::remainder(t, 8)) < 1)
                    continue;

                // A positive slope means that the quad's forward axis points away from the viewer.
                // Seen from the other side it is expected to leave no pixels.
                const bool hit = z > 0 && slope > 0 && s > 0 && s < 40 && t > 0 && t < 24;
                const int texel = hit ? tiles.image.At(ToInt(s), ToInt(t)) : 255;
                const float depth = texel == 255 ? 0 : DEPTH_SCALE / z;
                // The hole counts too, since hit says only that the ray falls inside the picture.
                judged += hit;
                if (Pixel(x, y) != (texel == 255 ? BLANK : texel) ||
                    std::abs(Depth(x, y) - depth) > 2) {
                    ADD_FAILURE() << x << "," << y << " has " << +Pixel(x, y) << " at depth "
                                  << Depth(x, y) << ", not " << texel << " at " << depth;
                    // Stopping at the first mismatch keeps one bad view from flooding the log.
                    return judged;
                }
            }
        }
        return judged;
    }
};

} // namespace

TEST_F(SpriteTest, EveryTypeAgreesWithRays)
{
    for (int number = 0; number < 5; number++) {
        const auto type = static_cast<Type>(number);
        // Types 1 and 3 get a beam length of 6, the others 0.
        const float beam_length = number % 2 * 6;
        Entity& sprite = AddSprite(type, Tiles(), beam_length);
        int judged = 0;
        for (int view = 0; view < 50 && !HasFailure(); view++) {
            SCOPED_TRACE(testing::Message() << "type " << number << ", view " << view);
            const Vec3 angles{Random(-60, 60), Random(0, 360), Random(-40, 40)};
            Look(RandomVector(500), angles);
            const float distance = Random(10, 70);
            sprite.origin = r_vieworigin + r_viewaxes.forward * distance + RandomVector(25);
            sprite.angles = RandomVector(180);

            R_DrawSprite(sprite);
            const Axes axes = ExpectedAxes(type, sprite, angles);
            // The beam length brings the quad nearer to the viewer, against its forward axis, so
            // the rays are aimed at the shifted origin.
            judged +=
                ExpectTilesWhereRaysFindThem(sprite.origin - axes.forward * beam_length, axes);
            EXPECT_TRUE(MarginIsBlank());
        }
        // Guards against passing with hardly anything compared, as when the sprites miss the
        // screen.
        EXPECT_GT(judged, 2000) << number;
    }
}

TEST_F(SpriteTest, UprightOnesVanishWhenSeenFromStraightAbove)
{
    for (const Type type : {Type::ParallelUpright, Type::FacingUpright}) {
        const Entity& sprite = AddSprite(type);
        for (const float pitch : {88.0f, 89.5f}) {
            const Vec3 angles{pitch, 0, 0};
            // Puts the eye 24 units back along its own line of sight, so that it looks straight at
            // the world's origin.
            Look(AngleToAxes(angles).forward * -24, angles);
            R_DrawSprite(sprite);
            EXPECT_EQ(DrawnPixels() > 0, pitch < 89);
        }
    }
}

TEST_F(SpriteTest, FramesFollowTheEntityAndTheClockBehindWhatIsNearer)
{
    const auto plain = [](int color) { return formats::Centered(Image(8, 8, color)); };
    // Frame 0 is a single picture of colour 1; frame 1 is a group that alternates between colours
    // 2 and 3 every 0.1 seconds.
    Entity& sprite =
        AddModel(formats::WriteSprite({{plain(1), {{plain(2), plain(3)}, 0.1f}}}), {32, 0, 0});
    // Nothing is cleared between calls, so each draw meets the depths that the last one left. At
    // equal depth the new sprite has to win.
    const auto color_of = [&](int frame, double time) {
        sprite.frame = frame;
        cl.time = time;
        R_DrawSprite(sprite);
        return Pixel(160, 100);
    };
    // The group repeats every 0.2 seconds. Time 0.25 is 0.05 into a round, which shows colour 2; a
    // syncbase of 0.1 makes it 0.15, which shows colour 3.
    EXPECT_EQ(color_of(1, 0.25), 2);
    sprite.syncbase = 0.1f;
    EXPECT_EQ(color_of(1, 0.25), 3);
    EXPECT_EQ(OutputOf([&] { EXPECT_EQ(color_of(2, 0), 1); }), "R_DrawSprite: no such frame 2\n");
    // One unit farther than what is on the screen, so the pixel has to keep the colour 1 of the
    // draw before.
    sprite.origin.x = 33;
    EXPECT_EQ(color_of(1, 0), 1);

    EXPECT_EQ(FatalErrorOf([&] { R_DrawSprite(AddSprite(Type{5})); }),
              "R_DrawSprite: Bad sprite type 5");
}

TEST_F(SpriteTest, NothingMakesThemLeaveTheirBuffers)
{
    // Besides the tiles: a single texel, a picture without columns, the greatest width, and
    // offsets at the ends of the integer range.
    const formats::SpriteImage images[] = {Tiles(),
                                           {Image(1, 1, 3)},
                                           {Image(0, 5)},
                                           formats::Centered(Image(MAX_SPRITE_SIZE, 2, 3)),
                                           {Image(8, 8, 3), INT32_MAX, INT32_MIN}};
    std::vector<Entity*> sprites;
    for (int type = 0; type < 5; type++) {
        for (const formats::SpriteImage& image : images)
            sprites.push_back(&AddSprite(static_cast<Type>(type), image));
    }

    int views_with_pixels = 0;
    for (int view = 0; view < 600; view++) {
        LookHostile();
        for (Entity* sprite : sprites) {
            // In every eighth view the sprites get a far smaller spread, 0.1 instead of 60, which
            // puts them almost on the eye.
            sprite->origin = r_vieworigin + HostileVector(view % 8 ? 60 : 0.1f);
            sprite->angles = HostileVector(180);
            R_DrawSprite(*sprite);
        }
        ASSERT_TRUE(MarginIsBlank()) << view;
        views_with_pixels += Depth(160, 100) != 0;
    }
    // A blank margin would prove little if nothing were drawn, so some views must reach the centre
    // pixel.
    EXPECT_GT(views_with_pixels, 50);
}
