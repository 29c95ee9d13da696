// Builds the courtyard that the reference frames show.
#include "renderer/courtyard.h"

#include "formats/palette.h"

#include <random>

using namespace formats;

namespace {

// Describes a test level as plain data: Courtyard fills a Map with brushes, lights, entities and
// textures. The brushes name their textures, so a name used there needs an image in the texture
// list. The painters compute a texel from its position alone, which gives the same images on every
// call. WithNoise takes such a map by value and returns it with other texels, leaving geometry and
// names as they are.
Image Bricks(int width, int height, Ramp ramp)
{
    return Paint(width, height, [=](int x, int y) {
        // Every other course is shifted by half a brick: in row 1 the upright joints fall at x = 0
        // and 32, in row 17 at x = 16 and 48. The shifted value also numbers the brick, which
        // picks one of three shades.
        const int along = x + y / 16 % 2 * 16;
        const bool joint = y % 16 == 0 || along % 32 == 0;
        return Shade(ramp,
                     joint ? 0.2f : 0.45f + 0.05f * static_cast<float>((along / 32 + y / 16) % 3));
    });
}

Image Tiles(int width, int height, uint8_t first, uint8_t second)
{
    return Paint(width, height, [=](int x, int y) { return (x / 8 + y / 8) % 2 ? first : second; });
}

Image Tiles(int width, int height, Ramp ramp)
{
    return Tiles(width, height, Shade(ramp, 0.4f), Shade(ramp, 0.6f));
}

Image Clouds()
{
    return Paint(256, 128, [](int x, int y) -> uint8_t {
        if (x >= 128)
            return Shade(Ramp::Blue, (x / 16 + y / 16) % 2 ? 0.5f : 0.6f);
        const int dx = x % 64 - 32;
        const int dy = y % 64 - 32;
        // A disc of radius 17 in the middle of each 64 by 64 cell. Index 0 around it is the part
        // of a sky's front layer that lets the back layer show.
        return dx * dx + dy * dy < 300 ? Shade(Ramp::Grey, 0.9f) : 0;
    });
}

Image Bars()
{
    return Paint(32, 32, [](int x, int y) {
        return x % 16 < 4 || y < 4 ? Shade(Ramp::Brass, 0.7f) : CLEAR_INDEX;
    });
}

} // namespace

Map Courtyard()
{
    Material lava("*lava");
    lava.lit = false;

    Map map;
    // Each pool takes two boxes, one of air that sinks a pit into the yard's floor at 0 and one of
    // liquid that fills it up to -8.
    map.brushes = {
        Box({-384, -384, 0}, {256, 384, 256}, "wall", Fill::Air).WithBottom("floor").WithTop("sky"),
        Box({256, -64, 0}, {448, 64, 128}, "wall", Fill::Air).WithBottom("floor"),
        Box({448, -256, 0}, {768, 256, 192}, {"wall", 0.5f}, Fill::Air).WithBottom({"floor", 2}),
        Box({-320, -320, -96}, {-64, -96, 0}, "wall", Fill::Air).WithBottom("floor"),
        Box({-320, -320, -96}, {-64, -96, -8}, "*water", Fill::Water),
        Box({-320, 96, -32}, {-192, 224, 0}, "wall", Fill::Air),
        Box({-320, 96, -32}, {-192, 224, -8}, lava, Fill::Lava),
        Box({-160, 96, -32}, {-64, 224, 0}, "wall", Fill::Air),
        Box({-160, 96, -32}, {-64, 224, -8}, "*slime", Fill::Slime),
        Box({32, -160, 0}, {96, -96, 200}, "lamp"),
        Wedge({64, 160, 0}, {256, 384, 96}, {1, 0, 0}, "floor"),
        Convex({{560, 40, 0}, {660, 70, 0}, {600, 170, 0}, {610, 90, 130}}, "wall"),
        Box({128, -64, 0}, {132, 96, 96}, "{bars", Fill::Fence),
    };
    map.lights = {
        {{-200, -200, 120}, 200, 500, {0.5f, 0.7f, 1}},
        {{-200, 200, 100}, 200, 450, {1, 0.5f, 0.3f}},
        {{150, 0, 180}, 150, 500},
        {{600, -100, 140}, 220, 500, {0.5f, 1, 0.5f}, LAMP_STYLE},
    };
    map.entities = {
        {"crate", {}, {}, {Box({-32, -32, -32}, {32, 32, 32}, "crate")}},
        {"beam",
         {},
         {},
         {Box({-80, -16, -16}, {80, 16, 16}, "+0panel"),
          Box({48, 16, -16}, {80, 96, 16}, "+0panel")}},
    };
    map.textures = {
        {"wall", Bricks(64, 96, Ramp::Sand)},
        {"floor", Tiles(48, 16, Ramp::Grey)},
        {"crate", Bricks(32, 32, Ramp::Clay)},
        {"lamp", Tiles(16, 16, Shade(Ramp::Slate, 0.5f), Shade(Glow::Cyan, 0.8f))},
        {"+0panel", Tiles(32, 32, Ramp::Moss)},
        {"+1panel", Tiles(32, 32, Ramp::Violet)},
        {"+apanel", Tiles(32, 32, Ramp::Rose)},
        {"*water", Tiles(64, 64, Ramp::Aqua)},
        {"*lava", Tiles(128, 64, Ramp::Flame)},
        {"*slime", Tiles(192, 192, Ramp::Moss)},
        {"{bars", Bars()},
        {"sky", Clouds()},
    };
    return map;
}

Map WithNoise(Map map)
{
    // The default seed makes the noise the same on each call. Holes draw no number.
    std::mt19937 random;
    for (auto& [name, image] : map.textures) {
        for (uint8_t& texel : image.pixels)
            texel = texel == CLEAR_INDEX ? texel : random() % FIRST_GLOW_INDEX;
    }
    return map;
}
