// Vaults, columns, stairs, lights and gates.
#include "sample_game/levels/level.h"

#include "sample_game/levels/textures.h"

namespace sample::levels {
namespace {

using formats::Convex;
using formats::Keys;

// Turns a few measures into brushes, entities and lights. Vault and Octagon list the corner points
// of a shape and leave the hull to Convex; the Level methods combine such shapes and append the
// results to the lists inherited from formats::Map. Pieces with an opening, such as Gate and
// Wheel, add a solid first and then an air brush that cuts it, so the order of their parts
// matters.
constexpr float STEP_HEIGHT = 16;
constexpr int FLICKER = 1;
constexpr int PULSE = 2;
constexpr Vec3 FLAME{0.88f, 0.8f, 0.5f};

// Two lights share the spot, so the weaker one flickers over a steady glow.
void AddLantern(Level& level, Vec3 origin, float strength)
{
    level.Place("prop_lantern", origin);
    level.lights.push_back({origin, 80 * strength, 460, FLAME});
    level.lights.push_back({origin, 50 * strength, 300, FLAME, FLICKER});
}

} // namespace

// Follows half an ellipse in eight steps from the maxs side to the mins side, placing each point
// at both ends of the vault. The rise must not exceed the height, or the arch would begin below
// the floor.
Brush Vault(Vec3 mins, Vec3 maxs, Axis axis, float rise, const Material& material, Fill fill)
{
    constexpr int SEGMENTS = 8;
    // The axis doubles as an index: ALONG_X is 0, so the arch spans component 1, which is y.
    const int across = 1 - axis;
    const float middle = (mins[across] + maxs[across]) / 2;

    std::vector<Vec3> points;
    for (int i = 0; i <= SEGMENTS; i++) {
        const double angle = std::numbers::pi * i / SEGMENTS;
        for (Vec3 point : {mins, maxs}) {
            // Rounding keeps the corners on whole units. With a half width and rise of 56, the
            // point at 45 degrees is 39.6 out and up, which becomes 40.
            point[across] = middle + float(std::round((maxs[across] - middle) * std::cos(angle)));
            point.z = maxs.z - rise + float(std::round(rise * std::sin(angle)));
            points.push_back(point);
            // The first and last points are the feet of the arch, and the walls go down from them
            // to the floor.
            if (i % SEGMENTS == 0)
                points.push_back({point.x, point.y, mins.z});
        }
    }
    return Convex(points, material, fill);
}

Brush Octagon(Vec3 base, float bottom, float top, float height, const Material& material, Fill fill)
{
    constexpr float HALF_SIDE = 0.40625f; // nearly tan(22.5 degrees), and exact in binary

    std::vector<Vec3> points;
    // Four corners are enough, since a side of -1 mirrors each through the centre: {1, -HALF_SIDE}
    // also gives {-1, HALF_SIDE}.
    for (const Vec3 corner :
         {Vec3{1, HALF_SIDE}, {1, -HALF_SIDE}, {HALF_SIDE, 1}, {-HALF_SIDE, 1}}) {
        for (const float side : {1.0f, -1.0f}) {
            // HALF_SIDE is 13/32, so a radius that is a multiple of 32 gets whole corners: 512
            // gives 208.
            points.push_back(base + corner * (side * bottom));
            points.push_back(base + corner * (side * top) + Vec3{0, 0, height});
        }
    }
    return Convex(points, material, fill);
}

Level::Level(const std::string& title)
{
    keys = {{"message", title}, {"sounds", "2"}};
    textures = LevelTextures();
}

void Level::Detail(Brush brush)
{
    brush.detail = true;
    Add(std::move(brush));
}

void Level::Place(const char* classname, Vec3 origin, Keys keys, std::vector<Brush> parts)
{
    entities.push_back({classname, origin, std::move(keys), std::move(parts)});
}

// The origin stays zero, so the corners are places in the level, unlike the parts of Wheel, which
// lie around its origin.
void Level::Zone(const char* classname, Vec3 mins, Vec3 maxs, Keys keys)
{
    Place(classname, {}, std::move(keys), {Box(mins, maxs, "brass")});
}

void Level::Stand(const char* classname, Vec3 feet, int yaw, Keys keys)
{
    keys.emplace_back("angle", std::to_string(yaw));
    // A Quake player's box reaches 24 units below its origin, so 25 leaves it one unit clear of
    // the floor.
    Place(classname, feet + Vec3{0, 0, 25}, std::move(keys));
}

// Base and capital lie within the height, 16 units each, and stick out 4 beyond the shaft.
void Level::Column(Vec3 base, float radius, float height)
{
    const Vec3 slab{radius + 4, radius + 4, 0};
    const Vec3 top = base + Vec3{0, 0, height};
    Detail(Octagon(base, radius, radius, height, "column"));
    Detail(Box(base - slab, base + slab + Vec3{0, 0, 16}, "seastone"));
    Detail(Box(top - slab - Vec3{0, 0, 16}, top + slab, "frieze").WithBottom("brass"));
}

// The direction must be 1 or -1 along one axis, because it also scales the tread. The climb should
// be a multiple of STEP_HEIGHT.
void Level::Stairs(Vec3 mins, Vec3 maxs, Vec3 uphill, const Material& material)
{
    const int axis = uphill.x != 0 ? 0 : 1;
    const int steps = ToInt((maxs.z - mins.z) / STEP_HEIGHT);
    const float tread = (maxs[axis] - mins[axis]) / float(steps);
    for (int step = 0; step < steps; step++) {
        // Each slab covers all that is left of the box, which then loses one tread at its low end
        // and 16 units at its bottom. The upper steps thus rest on the lower ones.
        Detail(Box(mins, {maxs.x, maxs.y, mins.z + STEP_HEIGHT}, material));
        (uphill[axis] > 0 ? mins : maxs)[axis] += tread * uphill[axis];
        mins.z += STEP_HEIGHT;
    }
}

void Level::Frieze(Vec3 mins, Vec3 maxs)
{
    constexpr float DEPTH = 4;
    const auto band = [&](Vec3 from, Vec3 to) {
        Detail(Box(from, to, "frieze").WithTop("brass").WithBottom("brass"));
    };
    band(mins, {maxs.x, mins.y + DEPTH, maxs.z});
    band(mins, {mins.x + DEPTH, maxs.y, maxs.z});
    band({mins.x, maxs.y - DEPTH, mins.z}, maxs);
    band({maxs.x - DEPTH, mins.y, mins.z}, maxs);
}

// The ceiling is a height in the level, not the length of the rod.
void Level::HangingLantern(Vec3 origin, float ceiling)
{
    Detail(Box(origin + Vec3{-1, -1, 13}, {origin.x + 1, origin.y + 1, ceiling}, "brass"));
    AddLantern(*this, origin, 1);
}

void Level::LampPost(Vec3 base)
{
    Detail(Box(base - Vec3{8, 8, 0}, base + Vec3{8, 8, 32}, "coping"));
    Detail(Box(base - Vec3{2, 2, 0}, base + Vec3{2, 2, 64}, "brass"));
    AddLantern(*this, base + Vec3{0, 0, 75}, 0.45f); // they stand in pairs, under an open sky
}

void Level::Crystal(Vec3 base, Vec3 color)
{
    Place("prop_crystal", base);
    lights.push_back({base + Vec3{0, 0, 40}, 110, 380, color});
    lights.push_back({base + Vec3{0, 0, 40}, 60, 260, color, PULSE});
}

void Level::Gate(Vec3 feet, const char* classname, Keys keys)
{
    Material sheet = "*gate";
    sheet.lit = false;
    // The frame is a solid arch, opened by a smaller one that leaves 12 units of brass at the
    // sides and top. The sheet comes last, as the air would otherwise remove it.
    Detail(
        Vault(feet + Vec3{-8, -52, 0}, feet + Vec3{8, 52, 124}, ALONG_X, 52, "brass", Fill::Solid));
    Detail(Vault(feet + Vec3{-8, -40, 0}, feet + Vec3{8, 40, 112}, ALONG_X, 40, "brass")
               .WithBottom("brass"));
    Detail(
        Vault(feet + Vec3{-2, -40, 0}, feet + Vec3{2, 40, 112}, ALONG_X, 40, sheet, Fill::Water));
    Zone(classname, feet + Vec3{-4, -32, 0}, feet + Vec3{4, 32, 96}, std::move(keys));
    for (const float side : {-32.0f, 32.0f})
        lights.push_back({feet + Vec3{side, 0, 56}, 110, 260, {0.3f, 0.9f, 1}});
    Place("sound_hum", feet + Vec3{0, 0, 56});
}

void Level::Wheel(Vec3 origin, float radius, int degrees_a_second, const Material& tips)
{
    // The parts are placed around the entity's own origin, which is the point the wheel turns
    // about. The spokes follow the air that hollows the rim, or it would cut them away.
    std::vector<Brush> parts{
        Octagon({0, 0, -4}, radius, radius, 8, "brass"),
        Octagon({0, 0, -4}, radius - 10, radius - 10, 8, "brass", Fill::Air),
        Box({-radius, -4, -3}, {radius, 4, 3}, "brass"),
        Box({-4, -radius, -3}, {4, radius, 3}, "brass"),
        Octagon({0, 0, -16}, 6, 20, 16, tips),
        Octagon({}, 20, 6, 16, tips),
    };
    for (const Vec3 way : {Vec3{1, 0}, {0, 1}, {-1, 0}, {0, -1}})
        parts.push_back(Box(way * radius - Vec3{7, 7, 10}, way * radius + Vec3{7, 7, 10}, tips));
    // The middle component of the angles is yaw, hence the turn about the vertical.
    Place("mover_spinner", origin,
          {{"avelocity", formats::KeyText({0, float(degrees_a_second), 0})}}, std::move(parts));
}

} // namespace sample::levels
