// The map builder. A world begins as solid rock, and its brushes are applied in order: Air digs
// space out and Solid builds into it, so a map cannot leak. A brush entity begins as empty space.
//
//     Map map = BoxRoom();
//     map.brushes.push_back(Box({64, -32, 0}, {128, 32, 16}, "step"));
//     const Bytes file = BuildMap(map).bsp;
#pragma once

#include "formats/geometry.h"
#include "formats/image.h"

#include <map>
#include <string>

namespace formats {

enum class Fill {
    Solid,
    Air,
    // The rest take up whatever space is open in the end, wherever they stand in the order.
    Water,
    Slime,
    Lava,
    Fence, // drawn, and stops boxes, but not points, light or sight
    Clip,  // unseen, and stops only boxes
};

// A texture, projected along the axis nearest to the face's normal. As in the engine, a name that
// begins with "sky" is sky, "*" ripples, "{" has holes and "+0" is animated.
struct Material {
    std::string texture = "wall";
    float scale = 1; // units to a texel
    Vec3 anchor;     // where the texture's top left corner lies
    bool lit = true; // false leaves out the light samples, which shows a liquid at full brightness

    Material() = default;
    Material(const char* name, float units = 1, Vec3 corner = {})
        : texture(name), scale(units), anchor(corner)
    {
    }
    bool operator==(const Material&) const = default;
};

struct Side {
    Plane plane; // faces out of the brush
    Material material;
};

// The space behind all of its sides. The walls that an Air brush digs take its materials.
struct Brush {
    std::vector<Side> sides;
    Fill fill = Fill::Solid;
    bool detail = false; // hides nothing from the visibility rows, which then build much faster

    // A copy with another material on the sides that face up, or down. A room's floor is the bottom
    // of its Air brush.
    Brush WithTop(const Material& material) const;
    Brush WithBottom(const Material& material) const;
};

Brush Box(Vec3 mins, Vec3 maxs, const Material& material = {}, Fill fill = Fill::Solid);

// The half of a box below a slope that rises along `uphill`, a horizontal axis such as {-1, 0, 0}.
Brush Wedge(Vec3 mins, Vec3 maxs, Vec3 uphill, const Material& material = {});

// The convex hull of a few points. Brushes meet without a seam where they share corners.
Brush Convex(const std::vector<Vec3>& points, const Material& material = {},
             Fill fill = Fill::Solid);

// Brightness is that of a light sample: 128 shows a texture as it is, 255 twice as bright.
struct Light {
    Vec3 origin;
    float brightness = 200; // fades to nothing at `reach`
    float reach = 600;
    Vec3 color{1, 1, 1};
    int style = 0; // a face keeps its four strongest styles
};

// Light without a place, as brightness of red, green and blue.
struct Daylight {
    Vec3 ambient; // everywhere, less in corners
    Vec3 sky;     // from the sky faces in view
    Vec3 sun;     // through sky faces, from one direction
    Vec3 toward_sun{0, 0, 1};
};

using Keys = std::vector<std::pair<std::string, std::string>>;

// Entities with brushes become the submodels "*1", "*2" and so on, and get that "model" key. Their
// brushes are relative to the origin.
struct MapEntity {
    std::string classname;
    Vec3 origin;
    Keys keys;
    std::vector<Brush> brushes;
};

struct Map {
    std::vector<Brush> brushes;
    std::vector<Light> lights; // with neither these nor daylight, the map has no light data
    Daylight daylight;
    Keys keys; // of the worldspawn
    std::vector<MapEntity> entities;
    std::map<std::string, Image> textures; // one that is used but not given gets a plain pattern
};

// One room with a light below its ceiling and a "spawn_player" standing in the middle of its floor.
Map BoxRoom(Vec3 mins = {-256, -256, 0}, Vec3 maxs = {256, 256, 256});

// A vector as the value of a key.
std::string KeyText(Vec3 v);

enum class MapVersion { Bsp29, Bsp2 };

struct MapFiles {
    Bytes bsp;
    Bytes lit; // the same light in colour; leave it out for grey light
};

// Throws std::logic_error when a model has no faces or the map outgrows its version.
MapFiles BuildMap(const Map& map, MapVersion version = MapVersion::Bsp29);

// A coloured-lighting file of red, green and blue bytes.
Bytes WriteLit(ByteSpan samples);

} // namespace formats
