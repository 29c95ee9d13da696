// Nothing from outside may lead a drawer out of its buffers. The sanitizers watch the memory; these
// tests watch the part of the frame that lies around the view.
#include "renderer/courtyard.h"
#include "renderer/render.h"
#include "renderer/stage.h"
#include "renderer/variables.h"

#include <random>

namespace {

// Chosen to break conversions: 7e4 exceeds 16 bits, 3e9 exceeds a 32-bit int, and a NAN fails
// every ordered comparison, so range checks written either way are put to the test.
constexpr float WILD_NUMBERS[] = {0,    -1,   1e-30f, 0.5f,     3,         300, -300,
                                  7e4f, 3e9f, -1e20f, INFINITY, -INFINITY, NAN};

class HostileTest : public Stage {
protected:
    float Wild() { return WILD_NUMBERS[random() % std::size(WILD_NUMBERS)]; }

    // Mostly ordinary, so that the wild parts are reached.
    Vec3 Spoiled(Vec3 v)
    {
        // One vector in four has a single component replaced; the others pass unchanged.
        if (random() % 4 == 0)
            v[static_cast<int>(random() % 3)] = Wild();
        return v;
    }

    // On a coarse grid, and so often exactly on a plane; a third of them under water.
    Vec3 Place()
    {
        const auto grid = [&](int low, int steps) {
            // The cast comes before the product because the generator is unsigned, and a negative
            // low must stay negative.
            return static_cast<float>(low + 16 * static_cast<int>(random() % steps));
        };
        if (random() % 3 == 0)
            return {grid(-320, 16), grid(-320, 14), grid(-96, 6)};
        // Reaches from -400 to 784, -400 to 384 and -16 to 256, so some places lie inside walls or
        // outside the map.
        return {grid(-400, 75), grid(-400, 50), grid(-16, 18)};
    }

    Vec3 Angles()
    {
        // Multiples of 15 degrees from 0 to 345, which include the right angles where a direction
        // has zero components.
        const auto angle = [&] { return static_cast<float>(random() % 24 * 15); };
        return {angle(), angle(), angle()};
    }

    // Fills the buffer with one value, draws, then paints that value over the view itself.
    // Whatever still differs was written outside the view.
    void DrawInsideTheView(Vec3 origin, Vec3 angles)
    {
        constexpr uint8_t UNTOUCHED = 77;
        const size_t size = static_cast<size_t>(vid.rowbytes) * vid.height;
        std::fill_n(vid.buffer, size, UNTOUCHED);

        if (lcd_x.value == 0) {
            Draw(origin, angles);
        } else {
            // Stereo takes two draws, one for each set of rows. The guard lives for one pass of
            // the loop, so the interleaving ends with it. A NAN in lcd_x is not equal to 0 and
            // also comes here.
            for (const int parity : {0, 1}) {
                const InterleavedField field(parity);
                Draw(origin, angles);
            }
        }
        // Lets the cache grow between frames, so that later draws run with caches of changing
        // size.
        R_GrowSurfaceCache();

        // With interleaving the rectangle counts the rows of one field, so each of its rows stands
        // for two in the buffer.
        const int rows = lcd_x.value == 0 ? 1 : 2;
        const ViewRect& view = scr_viewrect;
        for (int y = view.y * rows; y < (view.y + view.height) * rows; y++)
            std::fill_n(vid.buffer + y * vid.rowbytes + view.x, view.width, UNTOUCHED);
        // The time graph draws outside the view, so the margin can be compared only while it is
        // off. The draw itself has still run.
        if (r_timegraph.value == 0) {
            ASSERT_TRUE(Bytes(vid.buffer, vid.buffer + size) == Bytes(size, UNTOUCHED));
        }
    }

    // Starts from the default seed for each test, so a failing round comes out the same when run
    // again.
    std::mt19937 random;
};

TEST_F(HostileTest, ViewsEntitiesLightsAndClocks)
{
    const formats::MapFiles files = formats::BuildMap(Courtyard());
    // A reduced view leaves a margin to watch; at full size there would be next to nothing around
    // it.
    Cvar_Set("viewsize", "60");
    for (const Lighting lighting : {Lighting::Grey, Lighting::Colored}) {
        LoadLevel(files, lighting);
        AddEntity("*1");
        AddEntity("*2");
        AddEntity("*2");
        for (int round = 0; round < 300; round++) {
            const Vec3 eye = Place();
            for (Entity* entity : cl_visible_entities) {
                // One entity in four is put at the eye itself, where its faces cross the near side
                // of the view.
                entity->origin = Spoiled(random() % 4 ? Place() : eye);
                entity->angles = Spoiled(random() % 2 ? Angles() : Vec3{});
                entity->frame = static_cast<int>(random());
            }
            cl.time = random() % 4 ? round : Wild();
            // Any character at all, not just the letters from a to z that a style should hold.
            cl_lightstyles[0].map = {static_cast<char>(random())};
            // Every fourth round has six equal lights, the others none. Their end is infinite so
            // that the clock, however wild, does not simply expire them.
            cl_dynamic_lights.assign(round % 4 ? 0 : 6,
                                     {Spoiled(eye), Wild(), INFINITY, 0, Wild()});
            ASSERT_NO_FATAL_FAILURE(DrawInsideTheView(Spoiled(eye), Spoiled(Angles()))) << round;
        }
    }
}

TEST_F(HostileTest, VariablesAndWindowShapes)
{
    LoadLevel(Courtyard());
    AddEntity("*2", {-200, -200, 0}, {20, 30, 40});
    const char* const names[] = {"r_draworder", "r_timegraph",  "r_graphheight", "r_drawflat",
                                 "r_ambient",   "r_clearcolor", "r_fullbright",  "d_mipcap",
                                 "d_mipscale",  "lcd_x",        "viewsize",      "fov"};
    const std::pair<int, int> shapes[] = {{320, 200}, {323, 201}, {16384, 200}, {320, 9000}};

    for (const auto& [width, height] : shapes) {
        Resize(width, height);
        // The two small shapes have about 64000 pixels and get 150 rounds; the huge ones, with
        // millions, get 12.
        for (int round = 0; round < (width * height < 100000 ? 150 : 12); round++) {
            for (const char* name : names) {
                Cvar& variable = *Cvar_FindVar(name);
                // Set directly as a number, past the text that Cvar_Set takes. Two in three return
                // to their default, so that a few wild values meet at a time.
                variable.value = random() % 3 ? COM_ParseFloat(variable.defaultString) : Wild();
            }
            sbar_lines = static_cast<int>(random() % 3) * 24;
            ASSERT_NO_FATAL_FAILURE(DrawInsideTheView(Place(), Angles())) << width << ' ' << round;
        }
    }
}

// The loader vouches for the numbers that records hold for each other, but not for geometry.
TEST_F(HostileTest, MapsWithScrambledGeometry)
{
    enum Lump {
        PLANES = 1,
        VERTICES = 3,
        NODES = 5,
        TEXINFO = 6,
        FACES = 7,
        EDGES = 12,
        SURFEDGES = 13
    };
    const formats::MapFiles sound = formats::BuildMap(Courtyard());
    Cvar_Set("viewsize", "40");

    int drawn = 0;
    for (int round = 0; round < 150; round++) {
        formats::MapFiles files = sound;
        // The lumps take turns, so 150 rounds damage each of the seven at least 21 times.
        const Lump lump =
            std::array{PLANES, VERTICES, NODES, TEXINFO, FACES, EDGES, SURFEDGES}[round % 7];
        ByteReader header(sound.bsp);
        header.Seek(4 + 8 * lump);
        const auto offset = header.Read<int32_t>();
        const auto length = header.Read<int32_t>();

        // The same field of another record is likely to pass the loader's checks.
        const int record = lump == TEXINFO                   ? 40
                           : lump == NODES                   ? 24
                           : lump == PLANES || lump == FACES ? 20
                                                             : 4;
        for (int change = 0; change < (lump == NODES || lump == FACES ? 2 : 30); change++) {
            const auto any_record = [&] { return offset + random() % (length / record) * record; };
            const size_t field = random() % (record / 4) * 4;
            // The two calls pick separate records, one to read and one to overwrite. Reading from
            // the sound map keeps each copied value one that really occurs in that field.
            std::copy_n(&sound.bsp[any_record() + field], 4, &files.bsp[any_record() + field]);
        }

        // The loader or a drawer may refuse the map with a fatal error. That is an accepted
        // outcome and only ends the round.
        FatalErrorOf([&] {
            LoadLevel(files);
            AddEntity("*2", Place(), Angles());
            for (int view = 0; view < 8; view++, drawn++)
                DrawInsideTheView(Place(), Angles());
        });
    }
    // A map yields at most 8 views, so more than 500 means that at least 63 of the 150 were loaded
    // and drawn.
    EXPECT_GT(drawn, 500);
}

} // namespace
