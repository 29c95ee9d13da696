// Whole frames: the reference pictures, and what a frame does besides drawing.
#include "core/command.h"
#include "formats/palette.h"
#include "models/palette.h"
#include "renderer/courtyard.h"
#include "renderer/efrags.h"
#include "renderer/frame.h"
#include "renderer/light.h"
#include "renderer/render.h"
#include "renderer/skybox.h"
#include "renderer/stage.h"
#include "renderer/surface_cache.h"

#include <set>

namespace {

using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;

constexpr Vec3 OVERLOOK{-360, 20, 150};
// Pitch comes first and yaw second, and a positive pitch looks down: later tests face the floor
// with 90 and the sky with -90.
constexpr Vec3 TOWARD_PASSAGE{20, 0, 0};
constexpr Vec3 IN_WATER{-280, -280, -50};
constexpr Vec3 IN_HALL{470, 0, 90};

class FrameTest : public Stage {
protected:
    // Tests lean on the order of the two entities: "*2", the beam, becomes cl_entities[2] and the
    // last of cl_visible_entities, where they move it or pop it off.
    void LoadCourtyard(Lighting lighting = Lighting::Grey, formats::Keys keys = {})
    {
        formats::Map map = Courtyard();
        map.keys = std::move(keys);
        LoadLevel(map, lighting);
        // The clock is fixed because textures, skies and light styles change with it. It must also
        // stay below 1.3, when the flash in the rebuild test dies.
        cl.time = 1.23;
        AddEntity("*1", {-20, 30, 20}, {10, 30, 20});
        AddEntity("*2", {200, -220, 120}, {0, 70, 0});
    }

    // Each pixel's colour is its direction from the middle, so a wrong side or turn shows as a
    // seam.
    void WriteSkyBox(int sides)
    {
        // For each side, ahead points at the middle of the picture, while right and down are the
        // directions in which its columns and rows advance.
        const struct {
            const char* suffix;
            Vec3 ahead, right, down;
        } box[] = {
            {"dn", {0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {"lf", {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
            {"up", {0, 0, 1}, {0, -1, 0}, {1, 0, 0}},   {"bk", {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
            {"rt", {1, 0, 0}, {0, -1, 0}, {0, 0, -1}},  {"ft", {0, -1, 0}, {-1, 0, 0}, {0, 0, -1}}};
        // Sides are written in the order of the table, so a count of 5 leaves out "ft" and makes
        // an incomplete box.
        for (const auto& side : std::span(box, sides)) {
            const auto image = formats::Paint<formats::Rgba>(64, 64, [&](int x, int y) {
                // The middle of 64 pixels lies at 31.5, so offsets run from -31.5 to 31.5 against
                // a distance of 32. A side thus spans almost exactly 90 degrees and its edge
                // colours meet those of its neighbours.
                Vec3 ray = side.ahead * 32 + side.right * (static_cast<float>(x) - 31.5f) +
                           side.down * (static_cast<float>(y) - 31.5f);
                NormalizeVector(ray);
                // Black lines at 8, 24, 40 and 56 in both directions make a shifted or stretched
                // side visible, which smooth colours alone would hide.
                const bool ruled = x % 16 == 8 || y % 16 == 8;
                const auto level = [&](float part) {
                    // A part of a unit vector lies between -1 and 1, so the level stays between 8
                    // and 248 and fits the byte.
                    return static_cast<uint8_t>(ruled ? 0 : 128 + 120 * part);
                };
                return formats::Rgba{level(ray.x), level(ray.y), level(ray.z)};
            });
            dir.Write(std::string("kx1/gfx/env/dusk") + side.suffix + ".tga",
                      formats::WriteTarga(image));
        }
    }

    // Only the counter is cleared, not the cache, so the result tells how many blocks the earlier
    // frames had not left in a usable state. An unchanged view gives 0.
    static int64_t BlocksBuiltBy(Vec3 origin, Vec3 angles = {})
    {
        r_cachebuilds = 0;
        Draw(origin, angles);
        return r_cachebuilds;
    }
};

TEST_F(FrameTest, ReferenceFramesInGreyLight)
{
    Resize(640, 480);
    LoadCourtyard();
    Draw(OVERLOOK, TOWARD_PASSAGE);
    ExpectFrame("grey_yard", 0x83D53D2366673854);

    Draw({-40, 0, 230}, {55, 180, 0});
    ExpectFrame("liquids", 0x66A6F64495F6DFD3);

    Draw({-100, 0, 40}, {-40, 30, 0});
    ExpectFrame("layered_sky", 0xA0A5B9FA56C55F28);

    // At a view size of 80 the frame no longer covers the buffer. Without this, pixels of the
    // previous picture would stay in the border and enter the comparison.
    std::fill_n(vid.buffer, vid.rowbytes * vid.height, 0);
    sbar_lines = 48;
    Cvar_Set("viewsize", "80");
    Draw(IN_WATER, {-5, 40, 0});
    ExpectFrame("underwater", 0x44DFC9535754F5C6);
}

TEST_F(FrameTest, ReferenceFramesInColoredAndChangingLight)
{
    Resize(640, 480);
    LoadCourtyard(Lighting::Colored);
    Draw(OVERLOOK, TOWARD_PASSAGE);
    ExpectFrame("colored_yard", 0x76D19209293923CD);

    // Styles advance ten letters a second: at 1.45 the index is 14, and 14 % 5 = 4 picks "f". That
    // is 5 * 22 = 110 where normal light is 256, hence a dimmed lamp.
    cl_lightstyles[LAMP_STYLE].map = "azaaf";
    cl_dynamic_lights = {{.origin = {720, 150, 40}, .radius = 180, .die = 2, .minlight = 16}};
    cl.time = 1.45;
    Draw(IN_HALL, {10, 0, 0});
    ExpectFrame("hall_dimmed_with_flash", 0x831099FED82BEA6B);
}

TEST_F(FrameTest, SkyBoxReplacesTheLayersOnlyWhenComplete)
{
    Resize(640, 480);
    // With one side missing the frame must match the layered sky of the grey test, down to the
    // same reference number.
    WriteSkyBox(5);
    LoadCourtyard(Lighting::Grey, {{"SKY", "dusk"}});
    Draw({-100, 0, 40}, {-40, 30, 0});
    ExpectFrame("layered_sky", 0xA0A5B9FA56C55F28);

    WriteSkyBox(6);
    // The key differs from the one above and must still select the box, so the name need not be
    // spelled exactly "sky".
    LoadCourtyard(Lighting::Grey, {{"sky0", "dusk"}});
    Draw({-100, 0, 230}, {-35, 45, 0});
    ExpectFrame("sky_box", 0x3E7859B6781539CD);
    // The box is recorded at the farthest depth, so that whatever is compared with the depth
    // entries later counts as nearer.
    EXPECT_EQ(Depth(320, 100), FARTHEST_ENTRY);

    // The six pictures are still on disk, so only the absence of the key can clear the flag. A box
    // must not carry over from the previous level.
    LoadCourtyard();
    EXPECT_FALSE(r_skyboxloaded);
}

TEST_F(FrameTest, ViewRectangleFollowsSizeStatusBarAndStereo)
{
    // The second row: 30 percent of 640 is 192, placed at (640 - 192) / 2 = 224; the height is
    // 144, centred in the 432 rows above the status bar. In the third, stereo halves the row
    // numbers: 240 rows from 96 become 120 from 48. The fourth is raised from 60 to the least
    // width of 96. The fifth treats 120 as full size and rounds 1366 down to a multiple of 8 and
    // 767 to an even number.
    const struct {
        int width, height, lineadj;
        const char *viewsize, *lcd_x;
        ViewRect expected;
    } cases[] = {
        {640, 480, 48, "100", "0", {0, 0, 640, 432}},
        {640, 480, 48, "30", "0", {224, 144, 192, 144}},
        {640, 480, 48, "50", "1", {160, 48, 320, 120}},
        {200, 200, 0, "30", "0", {52, 52, 96, 96}},
        {1366, 767, 0, "120", "0", {3, 0, 1360, 766}},
        {42, 200, 0, "100", "0", {1, 0, 40, 200}},
    };
    for (const auto& c : cases) {
        Cvar_Set("viewsize", c.viewsize);
        Cvar_Set("lcd_x", c.lcd_x);
        EXPECT_EQ(R_SetViewRect({0, 0, c.width, c.height}, c.lineadj), c.expected)
            << c.width << ' ' << c.viewsize;
    }
}

TEST_F(FrameTest, MipLevelFollowsTheNearestVisiblePoint)
{
    // The wall at x = 0 is the one the eye faces, and the others are so far off that it fills the
    // view. The distance passed below is therefore that of the nearest visible point.
    LoadLevel(formats::BoxRoom({-2000, -2000, -2000}, {0, 2000, 2000}));
    // The levels should change where 160 / distance falls below 1, 0.4 and 0.2, that is at 160,
    // 400 and 800. The distances tried lie one unit to either side of each.
    const auto levels_built_from = [](float distance) {
        // Blocks left from the distance before would otherwise be counted among the levels of this
        // one.
        D_FlushSurfaceCache();
        Draw({-distance, 0, 0});
        std::set<int> levels;
        for (const MapSurface& face : cl.worldmodel->surfaces) {
            for (int level = 0; level < MIP_LEVELS; level++) {
                // A face points to a block at a level only if one was built there, so these
                // pointers tell which levels the frame used.
                if (face.cache[level])
                    levels.insert(level);
            }
        }
        return levels;
    };
    // At this width a texel is a pixel at a distance of 160.
    for (const auto& [distance, level] :
         {std::pair{159, 0}, {161, 1}, {399, 1}, {401, 2}, {799, 2}, {801, 3}})
        EXPECT_THAT(levels_built_from(distance), testing::ElementsAre(level)) << distance;
}

TEST_F(FrameTest, SurfacesAreRebuiltOnlyWhenTheirLightOrTextureChanges)
{
    LoadCourtyard();
    const int64_t all = BlocksBuiltBy(IN_HALL);
    const Bytes calm = Frame();
    EXPECT_EQ(BlocksBuiltBy(IN_HALL), 0);

    // Index 40 lies beyond the 32 lights that a single 32-bit mask could tell apart.
    cl_dynamic_lights.resize(41);
    cl_dynamic_lights[40] = {.origin = {740, 0, 90}, .radius = 60, .die = 1.3f};
    const int64_t flashed = BlocksBuiltBy(IN_HALL);
    EXPECT_NE(Frame(), calm);
    EXPECT_LT(flashed, all);
    // While the flash lives, the faces it reaches are built again in each frame, even though
    // nothing has moved.
    EXPECT_EQ(BlocksBuiltBy(IN_HALL), flashed);
    // The flash died at 1.3. Its faces need one more build to lose its light, and only then does
    // the count return to 0. Both 1.23 and 1.31 lie in the same fifth of a second, so animated
    // textures cannot disturb the comparison with the calm frame.
    cl.time = 1.31;
    EXPECT_EQ(BlocksBuiltBy(IN_HALL), flashed);
    EXPECT_EQ(BlocksBuiltBy(IN_HALL), 0);
    EXPECT_EQ(Frame(), calm);

    Cvar_Set("r_fullbright", "1");
    EXPECT_EQ(BlocksBuiltBy(IN_HALL), all);

    // The beam, close up: two frames of a fifth of a second each, and a third when it is switched.
    Entity& beam = cl_entities[2];
    // Sixty units straight ahead of the eye, since the view has no turn.
    beam.origin = IN_HALL + Vec3{60, 0, 0};
    // Equal pictures collapse in the set. The times 2.01, 2.19 and 2.41 show one frame of the
    // animation, 2.21 the other, and the switched beam adds the third.
    std::set<Bytes> looks;
    for (const auto& [time, frame] :
         {std::pair{2.01, 0}, {2.19, 0}, {2.21, 0}, {2.41, 0}, {2.41, 1}}) {
        cl.time = time;
        beam.frame = frame;
        Draw(IN_HALL);
        looks.insert(Frame());
    }
    EXPECT_EQ(looks.size(), 3);
}

TEST_F(FrameTest, AThrashedCacheDrawsTheSameAndGrowsUntilAResize)
{
    LoadCourtyard();
    // With a scale of 0 distant faces keep their full-size textures, and the view needs more
    // blocks than the cache can hold at once.
    Cvar_Set("d_mipscale", "0");
    Draw(OVERLOOK, TOWARD_PASSAGE);
    const Bytes thrashed = Frame();
    ASSERT_TRUE(r_cachethrash);

    // One thrashed frame earns one doubling, from 600k to 1200k. The second call prints nothing
    // because no frame has thrashed since.
    EXPECT_EQ(OutputOf(R_GrowSurfaceCache), "1200k surface cache\n");
    EXPECT_EQ(OutputOf(R_GrowSurfaceCache), "");
    // Growth happens between frames, so each pass draws, finds out whether the cache was still too
    // small, and enlarges it.
    for (int frame = 0; frame < 5; frame++) {
        Draw(OVERLOOK, TOWARD_PASSAGE);
        R_GrowSurfaceCache();
    }
    EXPECT_EQ(BlocksBuiltBy(OVERLOOK, TOWARD_PASSAGE), 0);
    EXPECT_EQ(Frame(), thrashed);

    // A new window size sets the cache by the window again and discards what it had grown to; the
    // same size a second time changes nothing.
    EXPECT_EQ(OutputOf([] { Resize(640, 480); }), "1312k surface cache\n");
    EXPECT_EQ(OutputOf([] { Resize(640, 480); }), "");
    // The old memory is gone after the resize, so a pointer kept in a face would dangle.
    for (const MapSurface& face : cl.worldmodel->surfaces)
        EXPECT_THAT(face.cache, testing::Each(nullptr));

    // The option overrides the window's size but is held within limits: -1 is raised to 600k, and
    // 2000000000, whose byte count overflows 32 bits, is cut to 1 << 20 kilobytes, one gibibyte.
    for (const auto& [option, kilobytes] :
         {std::pair{"2048", 2048}, {"-1", 600}, {"2000000000", 1 << 20}}) {
        dir.Mount({"-surfcachesize", option});
        EXPECT_EQ(D_SurfaceCacheSize() / 1024, kilobytes);
    }
}

// However small the window, the cache holds the largest block that a face of the level needs.
TEST_F(FrameTest, FacesLargerThanTheWindowsCacheAreDrawnAtEverySize)
{
    // The map builder keeps faces small, but a map may come from elsewhere.
    const auto with_texels_per_unit = [](float factor) {
        formats::Map map = formats::BoxRoom();
        map.lights.clear(); // the light maps would not fit the larger faces
        // The map is built at the usual scale first and stretched afterwards, so faces cut to the
        // usual limit end up spanning factor times as many texels each way.
        formats::MapFiles files = formats::BuildMap(map);
        constexpr int TEXINFO = 6;
        constexpr int32_t TEXINFO_SIZE = 40;
        constexpr int32_t AXES_SIZE = 32; // two axes, each with its offset
        ByteReader header(files.bsp);
        // Four bytes of version come first, then eight for each lump: an offset and a length. Lump
        // 6 is thus described at byte 52.
        header.Seek(4 + 8 * TEXINFO);
        const auto offset = header.Read<int32_t>();
        const auto length = header.Read<int32_t>();
        for (int32_t record = offset; record < offset + length; record += TEXINFO_SIZE) {
            // Only the eight floats of the axes are scaled. The last 8 of the 40 bytes are not
            // floats and must stay as they are.
            for (int32_t place = record; place < record + AXES_SIZE; place += 4) {
                uint8_t* bytes = &files.bsp[static_cast<size_t>(place)];
                float number = 0;
                // Copied through memcpy because the bytes are no float object and need not be
                // aligned for one.
                std::memcpy(&number, bytes, 4);
                number *= factor;
                std::memcpy(bytes, &number, 4);
            }
        }
        return files;
    };
    LoadLevel(with_texels_per_unit(8));
    for (const auto& [width, height] : {std::pair{640, 480}, {320, 200}, {1920, 1080}}) {
        Resize(width, height);
        Draw({0, 0, 50}, {10, 30, 0});
        const Bytes frame = Frame();
        // A cache of 64 MiB serves as the yardstick: the frame drawn with the window's own cache
        // must equal it.
        D_SetSurfaceCache(size_t{1} << 26);
        Draw({0, 0, 50}, {10, 30, 0});
        EXPECT_TRUE(Frame() == frame) << width;
    }

    // At 64 texels per unit a block exceeds even the enlarged cache, and the allocator must stop
    // with an error instead of handing out too little.
    LoadLevel(with_texels_per_unit(64));
    EXPECT_THAT(FatalErrorOf([] {
                    Draw({0, 0, 50}, {10, 30, 0});
                }),
                ContainsRegex("^D_SCAlloc: [0-9]+ > cache size$"));
}

TEST_F(FrameTest, TablesThatRanShortGrowForTheNextFrame)
{
    LoadCourtyard();
    // The copies stand half a unit apart from x = -100 to 99.5, all in view, to overflow both the
    // surface and the edge tables.
    for (int i = 0; i < 400; i++)
        AddEntity("*1", {-100 + static_cast<float>(i) / 2, 100, 100});
    for (const char* report : {"r_reportsurfout", "r_reportedgeout", "r_numedges"})
        Cvar_Set(report, "1");
    const auto report = [] { return OutputOf([] { Draw(OVERLOOK, TOWARD_PASSAGE); }); };

    // The tables grow after a frame that ran short, not during it. The first frame still works
    // with 2400 edges, and the shortage of edges is still reported in the second.
    EXPECT_THAT(report(), ContainsRegex("of 2400 edges.*Short [0-9]+ surfaces"));
    EXPECT_THAT(report(), ContainsRegex("Short roughly [0-9]+ edges"));
    for (int frame = 0; frame < 6; frame++)
        report();
    EXPECT_THAT(report(), Not(HasSubstr("Short")));
}

TEST_F(FrameTest, AFaceInTooManyPiecesIsWholeOnceThePoolsHaveGrown)
{
    formats::Map map = formats::BoxRoom();
    map.lights.clear();
    // Twelve rows of twelve posts, 32 units apart, from -180 to 172. They are 32 high and so pass
    // through the plate, which lies between 8 and 16, and cut it into many pieces.
    for (int i = 0; i < 12 * 12; i++) {
        const Vec3 foot{static_cast<float>(i % 12 * 32 - 180),
                        static_cast<float>(i / 12 * 32 - 180), 0};
        map.brushes.push_back(formats::Box(foot, foot + Vec3{8, 8, 32}));
        map.brushes.back().detail = true;
    }
    map.entities.push_back(
        {"plate", {}, {}, {formats::Box({-200, -200, 8}, {200, 200, 16}, {"wall", 4})}});
    LoadLevel(map);
    AddEntity("*1");
    const auto report = [] { return OutputOf([] { Draw({0, 0, 250}, {90, 0, 0}); }); };

    std::string reports;
    for (int frame = 0; frame < 5; frame++)
        reports += report();
    // The shortage must really occur in one of the first five frames, or the silence of the sixth
    // would prove nothing.
    EXPECT_THAT(reports, HasSubstr("Out of edges for bmodel\n"));
    EXPECT_EQ(report(), "");
    for (int y = 30; y < 170; y++) { // the plate is 234 units away, and the floor 250
        // The depths of a span have to be asked for before they are read.
        D_NeedDepths(40, y, 280, y + 1);
        const int16_t* row = D_DepthAt(40, y);
        // Entries are 32768 / distance, so nearer is larger. The plate gives 140, the floor 131
        // and the limit 139: one missing piece lets the floor show through and fails the row. Tops
        // of posts are nearer still and pass.
        ASSERT_GE(*std::min_element(row, row + 240), 32768 / 235) << y;
    }
}

TEST_F(FrameTest, AChangeOfAmbientLightRelightsEveryFace)
{
    LoadCourtyard();
    Draw(IN_HALL);
    for (const char* ambient : {"40", "-20", "0"}) {
        Cvar_Set("r_ambient", ambient);
        Draw(IN_HALL);
        // This frame may use blocks cached under the previous setting. It equals the one drawn
        // after the flush only if the change itself made them stale.
        const Bytes kept = Frame();
        D_FlushSurfaceCache();
        Draw(IN_HALL);
        EXPECT_EQ(kept, Frame()) << ambient;
    }
}

// A light shines on a door, lift or platform where it stands now, and turned as it is now.
TEST_F(FrameTest, DynamicLightsFollowAMovedOrTurnedBrushEntity)
{
    formats::Map map = formats::BoxRoom({-512, -512, 0}, {512, 512, 256});
    map.entities.push_back({"plate", {}, {}, {formats::Box({-96, -16, -4}, {96, 16, 4}, "crate")}});
    // A single shade all over, so that only light can alter the pixel that is compared.
    map.textures["crate"] = formats::Image(16, 16, formats::Shade(formats::Ramp::Grey, 0.5f));
    LoadLevel(map);
    Entity& plate = AddEntity("*1");

    const std::pair<Vec3, float> places[] = {
        {{0, 0, 60}, 0}, {{200, 100, 60}, 0}, {{-150, 50, 100}, 90}, {{100, -200, 30}, 200}};
    for (const auto& [origin, yaw] : places) {
        plate.origin = origin;
        plate.angles = {0, yaw, 0};
        // A point on the top, 70 units along the plate's length. At a yaw of 90 the plate at
        // {-150, 50, 100} has it at {-150, 120, 104}, which an unturned plate, only 16 units to
        // each side, would not reach.
        const Vec3 spot = origin + AngleToAxes(plate.angles).forward * 70 + Vec3{0, 0, 4};
        // Straight above the spot and looking down, so the spot falls on the middle of the frame.
        const Vec3 eye = spot + Vec3{0, 0, 100};

        cl_dynamic_lights.clear();
        Draw(eye, {90, 0, 0});
        const uint8_t unlit = Pixel(vid.width / 2, vid.height / 2);
        cl_dynamic_lights = {{.origin = spot + Vec3{0, 0, 20}, .radius = 100, .die = 10}};
        Draw(eye, {90, 0, 0});
        EXPECT_NE(Pixel(vid.width / 2, vid.height / 2), unlit) << origin.x << ' ' << yaw;
    }
}

TEST_F(FrameTest, StaticEntitiesAreDrawnOncePerViewUntilUnlinked)
{
    LoadCourtyard();
    // Takes the beam, added last by LoadCourtyard, out of the list to get a picture without it.
    cl_visible_entities.pop_back();
    Draw(OVERLOOK, TOWARD_PASSAGE);
    const Bytes without = Frame();
    Entity& beam = cl_entities[2];
    beam.origin = {60, -80, 100}; // through the pillar, and so in several leaves
    beam.angles = {};
    cl_visible_entities.push_back(&beam);
    Draw(OVERLOOK, TOWARD_PASSAGE);
    const Bytes listed = Frame();
    const int faces = r_facesemitted;
    ASSERT_NE(listed, without);

    cl_visible_entities.pop_back();
    R_AddEfrags(beam);
    const size_t fragments = cl_efrag_pool.size();
    // With a single fragment the beam could not be drawn twice in one view, and the face counts
    // below would prove nothing.
    ASSERT_GT(fragments, 1);
    // Two views, because whatever marks the beam as already drawn must count for one view and not
    // for the next.
    for (int view = 0; view < 2; view++) {
        Draw(OVERLOOK, TOWARD_PASSAGE);
        EXPECT_EQ(Frame(), listed);
        EXPECT_EQ(r_facesemitted, faces);
    }

    R_UnlinkEntityFragments(beam);
    Draw(OVERLOOK, TOWARD_PASSAGE);
    EXPECT_EQ(Frame(), without);
    R_AddEfrags(beam);
    // The fragments given back by unlinking are used again, so the pool has not grown.
    EXPECT_EQ(cl_efrag_pool.size(), fragments);
}

TEST_F(FrameTest, ModelsTakeTheLightOfTheFloorBelow)
{
    LoadCourtyard(Lighting::Colored);
    const Vec3 under_lamp{600, -100, 60};
    Draw(IN_HALL);
    const int normal = R_LightLevelAtPoint(under_lamp);
    const LightColor color = R_ColoredLightAtPoint(under_lamp);
    EXPECT_GT(normal, R_LightLevelAtPoint({750, 240, 60}));
    EXPECT_NEAR(color[1], 2 * color[0], 2);
    // One point is above the water and one in it; both look down to the same floor.
    EXPECT_EQ(R_LightLevelAtPoint({-200, -200, 50}), R_LightLevelAtPoint({-200, -200, -50}));

    // At 1.15 the index is 11 % 3 = 2, the letter "z": 25 * 22 = 550, against 256 for normal
    // light.
    cl_lightstyles[LAMP_STYLE].map = "abz";
    cl.time = 1.15;
    Draw(IN_HALL);
    EXPECT_NEAR(R_LightLevelAtPoint(under_lamp), normal * 550 / 256, 1);

    // Now the index is 9 % 3 = 0, the letter "a", which is no light at all. Only the ambient 7.9
    // remains, cut to 7, as it does for a point outside the map.
    cl.time = 0.95;
    Cvar_Set("r_ambient", "7.9");
    Draw(IN_HALL);
    EXPECT_EQ(R_LightLevelAtPoint(under_lamp), 7);
    EXPECT_EQ(R_ColoredLightAtPoint({5000, 0, 0}), (LightColor{7, 7, 7}));

    formats::Map unlit = formats::BoxRoom();
    unlit.lights.clear();
    LoadLevel(unlit);
    // A level without light data counts as fully lit, not as dark.
    EXPECT_EQ(R_LightLevelAtPoint({0, 0, 50}), 255);
}

TEST_F(FrameTest, ContentsSetTheTint)
{
    LoadCourtyard();
    // A tint unlike zero, so that a case expecting it cannot pass on a shift that was merely
    // cleared. The cases for it follow the liquids and so also show that the last tint is
    // replaced.
    cshift_empty = {{1, 2, 3}, 4};
    const std::pair<Vec3, ColorShift> cases[] = {{IN_WATER, {{130, 80, 50}, 128}},
                                                 {{-250, 150, -20}, {{255, 80, 0}, 150}},
                                                 {{-100, 150, -20}, {{0, 25, 5}, 150}},
                                                 {OVERLOOK, cshift_empty},
                                                 {{0, 0, -500}, cshift_empty}};
    for (const auto& [origin, tint] : cases) {
        Draw(origin);
        EXPECT_EQ(cl.cshifts[CSHIFT_CONTENTS], tint) << origin.x;
    }
}

TEST_F(FrameTest, CheatsWorkOnlyInOnesOwnGame)
{
    LoadCourtyard();
    const auto frame_with = [](const char* cheat) {
        Cvar_Set(cheat, "20");
        // Some of the variables change the light in the blocks, so each picture starts from an
        // empty cache.
        D_FlushSurfaceCache();
        Draw(OVERLOOK, TOWARD_PASSAGE);
        Cvar_Set(cheat, "0");
        return Frame();
    };
    // A variable that is no cheat goes through the same steps to give the picture to compare with.
    const Bytes fair = frame_with("d_subdiv16");
    for (const char* cheat : {"r_draworder", "r_fullbright", "r_ambient", "r_drawflat"}) {
        cl.maxclients = 1;
        EXPECT_NE(frame_with(cheat), fair) << cheat;
        cl.maxclients = 2;
        EXPECT_EQ(frame_with(cheat), fair) << cheat;
    }
    cl.maxclients = 1;
    // One player is not enough: the server must be local too.
    r_localserver = false;
    EXPECT_EQ(frame_with("r_draworder"), fair);
}

// Where two faces meet on the screen, their colours are the same or far apart, in any palette.
TEST_F(FrameTest, FlatColorsShowWhereFacesMeet)
{
    LoadCourtyard();
    Cvar_Set("r_drawflat", "1");
    Bytes greys;
    for (int entry = 0; entry < PALETTE_COLORS; entry++)
        greys.insert(greys.end(), 3, static_cast<uint8_t>(entry));

    // The list holds copies of both palettes, so assigning host_palette inside the loop does not
    // disturb it.
    for (const Bytes& palette : {host_palette, greys}) {
        host_palette = palette;
        Draw(OVERLOOK, TOWARD_PASSAGE);
        std::set<uint8_t> colors;
        int closest = INT_MAX; // squared
        for (int y = 0; y + 1 < vid.height; y++) {
            for (int x = 0; x + 1 < vid.width; x++) {
                colors.insert(Pixel(x, y));
                // Comparing with the right and the lower neighbour covers each adjacent pair once,
                // which is why both loops stop one pixel early.
                for (const uint8_t next : {Pixel(x + 1, y), Pixel(x, y + 1)}) {
                    if (next != Pixel(x, y)) {
                        closest = std::min(closest, SquaredDistance(PaletteColor(Pixel(x, y)),
                                                                    PaletteColor(next)));
                    }
                }
            }
        }
        // A frame in one flat colour would leave closest at INT_MAX and pass the distance check,
        // so the number of colours is checked as well.
        EXPECT_GE(colors.size(), 8);
        EXPECT_GE(closest, 40 * 40) << std::sqrt(closest);
    }
}

TEST_F(FrameTest, TimeRefreshTurnsOnceOrSaysThatThereIsNoLevel)
{
    const auto timerefresh = [] {
        return OutputOf([] { Cmd_ExecuteString("timerefresh", CommandSource::Console); });
    };
    EXPECT_THAT(timerefresh(), HasSubstr("no level"));

    LoadLevel(formats::BoxRoom());
    // Gives the command a view to start from; its yaw of 33 must be back after the 128 frames of
    // the turn.
    Draw({0, 0, 64}, {0, 33, 0});
    const int first = r_framenumber;
    EXPECT_THAT(timerefresh(), ContainsRegex("[0-9] seconds \\([0-9.]+ fps\\)"));
    EXPECT_EQ(r_framenumber - first, 128);
    EXPECT_EQ(r_viewdef.angles[YAW], 33);

    // Dropping the level must bring back the refusal, not a turn through freed data.
    R_ClearMemory();
    EXPECT_THAT(timerefresh(), HasSubstr("no level"));
}

TEST_F(FrameTest, BrokenEntityTextAndSkyTexturesAreReported)
{
    formats::Map map = formats::BoxRoom();
    map.brushes[0] = map.brushes[0].WithTop("sky");
    // Filled with 9, so that a frame of zeros shows that the rejected texture was not drawn.
    map.textures["sky"] = formats::Image(128, 128, 9);
    EXPECT_THAT(OutputOf([&] { LoadLevel(map); }),
                HasSubstr("R_InitSky: 128x128 instead of 256x128\n"));
    Draw({0, 0, 200}, {-90, 0, 0});
    EXPECT_THAT(Frame(), testing::Each(0));

    const std::pair<const char*, const char*> cases[] = {
        {"{ a b c", "EOF without closing brace"},
        {"{ a b", "EOF without closing brace"},
        {"{ a }", "closing brace without data"},
    };
    for (const auto& [text, message] : cases) {
        cl.worldmodel->entitytext = text;
        EXPECT_THAT(OutputOf(R_NewMap), HasSubstr(message)) << text;
    }
    WriteSkyBox(6);
    // The key stands in the second entity. The six sides exist, so the box stays unloaded only
    // because keys are taken from the first.
    cl.worldmodel->entitytext = "{ a b } { sky dusk }";
    R_NewMap();
    EXPECT_FALSE(r_skyboxloaded);
}

} // namespace
