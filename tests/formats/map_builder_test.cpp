// Built maps, as the engine loads them, against the brushes that they were built from.
#include "formats/map.h"
#include "models/model.h"
#include "server/hull.h"
#include "support/support.h"

#include <gmock/gmock.h>

#include <random>

using namespace formats;

namespace {

// Loads built maps through the engine's own loader. The generator starts from its default seed in
// each test, so a failure repeats with the same points.
class MapBuilder : public testing::Test {
protected:
    // The model belongs to the engine, not to the caller. Each call uses the same file name, so a
    // test should load only one map.
    const Model& Load(const Map& map, MapVersion version = MapVersion::Bsp29)
    {
        const MapFiles files = BuildMap(map, version);
        dir_.Write("kx1/maps/test.bsp", files.bsp);
        dir_.Mount();
        return *Mod_LoadByName("maps/test.bsp", true);
    }

    float Between(float low, float high)
    {
        return low + (high - low) * (random_() % 100003) / 100003;
    }

    // Braces fix the order of evaluation, so x, y and z take their random numbers in the same
    // order with every compiler.
    Vec3 Inside(Vec3 mins, Vec3 maxs)
    {
        return {Between(mins.x, maxs.x), Between(mins.y, maxs.y), Between(mins.z, maxs.z)};
    }

    // Rooms, a pool, a ramp, and lumps at odd angles that are built in and dug out.
    Map Quarry()
    {
        // Order matters from here on: where brushes overlap, a later one overrules an earlier one.
        Map map = BoxRoom({-400, -400, 0}, {400, 400, 300});
        map.brushes.push_back(Box({-300, -300, -90}, {0, 0, 0}, "pit", Fill::Air));
        // The water reaches 50 units into the rock around the pit and 10 below it. It fills only
        // what is already open, so its overlap stays solid.
        map.brushes.push_back(Box({-350, -350, -100}, {50, 50, -10}, "*water", Fill::Water));
        map.brushes.push_back(Box({200, -400, 0}, {204, -200, 99}, "{bars", Fill::Fence));
        map.brushes.push_back(Box({-400, 300, 0}, {-300, 400, 99}, {}, Fill::Clip));
        map.brushes.push_back(Wedge({100, 100, 0}, {400, 200, 100}, {1, 0, 0}));
        for (int lump = 0; lump < 12; lump++) {
            const Vec3 center = Inside({-400, -400, 0}, {400, 400, 300});
            std::vector<Vec3> corners(6);
            for (Vec3& corner : corners)
                corner = center + Inside({-150, -150, -150}, {150, 150, 150});
            // Lumps 0, 3, 6 and 9 are dug out and the other eight are solid; the odd ones are
            // detail.
            map.brushes.push_back(Convex(corners, "rock", lump % 3 ? Fill::Solid : Fill::Air));
            map.brushes.back().detail = lump % 2;
        }
        return map;
    }

private:
    TempDir dir_;
    std::mt19937 random_;
};

// Negative indexes are contents rather than nodes, which ends the walk. Child 0 lies in front of
// the plane, and a point exactly on it counts as in front.
int ContentsIn(const Hull& hull, Vec3 p)
{
    int index = hull.firstclipnode;
    while (index >= 0) {
        const MapPlane& plane = hull.planes[hull.clipnodes[index].plane];
        // Types 0 to 2 are planes across an axis, where one coordinate gives the height.
        const float height = plane.type < 3 ? p[plane.type] : Dot(plane.normal, p);
        index = hull.clipnodes[index].children[height < plane.dist];
    }
    return index;
}

// The plain reading of a brush list, to hold the built tree against. Space begins solid and each
// brush around the point is applied in order: air opens it, solid closes it, and the rest leave it
// as it was. At {-100, -100, -50} the pit opens and the water wets, unless a lump closes it again.
int ContentsByBrushes(const Map& map, Vec3 p)
{
    bool open = false, wet = false;
    for (const Brush& brush : map.brushes) {
        if (std::any_of(brush.sides.begin(), brush.sides.end(),
                        [&](const Side& side) { return side.plane.Distance(Widen(p)) > 0; }))
            continue;
        open = brush.fill == Fill::Air || (open && brush.fill != Fill::Solid);
        // Stays set when air is dug through later, so a hole in the pool is full of water too.
        wet |= brush.fill == Fill::Water;
    }
    return !open ? CONTENTS_SOLID : wet ? CONTENTS_WATER : CONTENTS_EMPTY;
}

// Whether any of a region stops a box, by cutting the region itself instead of growing brushes.
bool IsBlocked(const Solid& region, std::span<const Brush> brushes)
{
    // Where no brush is left to decide, space is solid, so whatever remains of the region is
    // blocked.
    if (region.IsEmpty() || brushes.empty())
        return !region.IsEmpty();
    // The last brush has the final word on what lies inside it, so the list is worked through from
    // its end.
    const Brush& last = brushes.back();
    const auto earlier = brushes.first(brushes.size() - 1);
    Solid inside = region;
    std::vector<Solid> outside;
    for (const Side& side : last.sides) {
        // Cuts off what lies in front of this side before the rest is narrowed. The pieces in
        // outside therefore don't overlap, and with inside they make up the region.
        outside.push_back(inside.Behind(-side.plane));
        inside = inside.Behind(side.plane);
    }
    if (inside.IsEmpty() || last.fill == Fill::Water)
        return IsBlocked(region, earlier);
    // Solid, clip and fence brushes stop a box at once. Air settles only the part inside it, and
    // the pieces outside are still up to the earlier brushes.
    return last.fill != Fill::Air || std::any_of(outside.begin(), outside.end(), [&](auto& part) {
               return IsBlocked(part, earlier);
           });
}

Polygon CornersOf(const Model& model, const MapSurface& surface)
{
    Polygon corners;
    // A negative number means that the edge is walked backwards, so the corner is its second
    // vertex.
    for (const int edge : model.surfaceedges.subspan(surface.firstedge, surface.numedges))
        corners.push_back(
            Widen(model.vertices[model.edges[abs(edge)].vertices[edge < 0]].position));
    return corners;
}

Point NormalOf(const MapSurface& surface)
{
    // Faces share planes, and one that looks the other way is marked instead of having a plane of
    // its own.
    return Widen(surface.plane->normal) * (surface.flags & SURFACE_BACK ? -1 : 1);
}

// Leaf 0 is the common solid leaf and has no bit, so leaf 12 is bit 11: byte 1, bit 3. Both points
// must therefore be in the open.
bool MaySee(const Model& model, Vec3 from, Vec3 to)
{
    const size_t bit = Mod_PointInLeaf(to, &model) - &model.leafs[1];
    return Mod_LeafVisRow(*Mod_PointInLeaf(from, &model), model)[bit / 8] >> bit % 8 & 1;
}

// The sample of a style on the floor at height 0, at a corner of the light grid.
int FloorLight(const Model& model, Vec3 p, int style = 0)
{
    // Looks from one unit above the floor, since a point on it might fall to the solid side.
    for (const MapSurface* surface : Mod_PointInLeaf(p + Vec3{0, 0, 1}, &model)->marksurfaces) {
        if (surface->plane->type != 2 ||
            !BoundsOf(CornersOf(model, *surface)).Touches({Widen(p), Widen(p)}))
            continue;
        const auto cell = [&](int axis) {
            // Samples lie 16 texels apart: texel 128 on a face that begins at -16 is in cell 144 /
            // 16 = 9.
            return (ToInt(surface->texinfo->axes[axis].TexelAt(p)) - surface->texmins[axis]) / 16;
        };
        const auto& styles = surface->styles;
        const int slot = std::find(styles.begin(), styles.end(), style) - styles.begin();
        // The styles of a face are stored one whole grid after another, so slot 1 begins
        // SamplesAlong(1) rows down.
        const int row = slot * surface->SamplesAlong(1) + cell(1);
        return slot < 4 ? surface->samples[row * surface->SamplesAlong(0) + cell(0)] : 0;
    }
    // Tells a missing floor from a dark one, which gives 0.
    return -1;
}

TEST_F(MapBuilder, LeavesHoldWhatTheBrushesPutThere)
{
    const Map map = Quarry();
    const Model& model = Load(map);
    for (int i = 0; i < 20000; i++) {
        const Vec3 p = Inside({-500, -500, -150}, {500, 500, 400});
        const MapLeaf& leaf = *Mod_PointInLeaf(p, &model);
        ASSERT_EQ(leaf.contents, ContentsByBrushes(map, p)) << KeyText(p);
        // The leaf and each node above it must enclose the point. Solid leaves are left out
        // because they share one leaf, whose bounds and parent describe no single place.
        for (const MapCell* cell = &leaf; cell && leaf.contents != CONTENTS_SOLID;
             cell = cell->parent) {
            for (int axis = 0; axis < 3; axis++)
                ASSERT_TRUE(cell->bounds[axis] <= p[axis] && p[axis] <= cell->bounds[3 + axis]);
        }
    }
}

TEST_F(MapBuilder, HullsAreSolidExactlyWhereTheirBoxTouchesSomething)
{
    const Map map = Quarry();
    const Model& model = Load(map, MapVersion::Bsp2);
    for (int i = 0; i < 1500; i++) {
        const Hull& hull = model.hulls[1 + i % 2];
        const Vec3 p = Inside({-420, -420, -100}, {420, 420, 320});
        const Solid box(Bounds{Widen(p + hull.clipmins), Widen(p + hull.clipmaxs)});
        // Equality catches both errors: a hull that stops a box in free space and one that lets it
        // into a brush.
        ASSERT_EQ(ContentsIn(hull, p) == CONTENTS_SOLID, IsBlocked(box, map.brushes)) << KeyText(p);
    }
}

TEST_F(MapBuilder, NothingStopsAPlayerAtTheTopOfARamp)
{
    // A row of posts makes the plane where the platform ends a tempting split.
    Map map = BoxRoom({-256, -1024, 0});
    map.brushes.push_back(Box({-256, 0, 0}, {0, 256, 64}));
    map.brushes.push_back(Wedge({0, 0, 0}, {128, 256, 64}, {-1, 0, 0}));
    for (int post = 1; post <= 8; post++)
        map.brushes.push_back(Box({-16, -100.0f * post, 0}, {0, 16 - 100.0f * post, 256}));
    // Hull 1 has its feet 24 below the origin, so at 64 + 24 a player stands on the platform.
    // Starting 0.005 above that, he must pass x = 0, where the ramp begins to fall, without a hit.
    const Hull& hull = Load(map).hulls[1];

    // A fall may end nearer to the floor than a trace would stop.
    const Vec3 from{0, 128, 64 + 24.005f}, to = from + Vec3{40, 0, 0};
    Trace trace{.end_pos = to};
    EXPECT_TRUE(SV_RecursiveHullCheck(hull, hull.firstclipnode, 0, 1, from, to, trace));
}

TEST_F(MapBuilder, FacesAreClockwiseMarkedAndCloseUpWithoutAGap)
{
    const Model& model = Load(Quarry());
    std::map<int, int> balance; // uses of an edge forwards, less those backwards
    for (const MapSurface& surface : model.surfaces) {
        const Polygon corners = CornersOf(model, surface);
        const Point middle = Middle(corners), normal = NormalOf(surface);
        for (size_t i = 0; i < corners.size(); i++) {
            const Point next = corners[(i + 1) % corners.size()];
            // The corner comes second in the product, so it is positive along the normal for
            // clockwise order. The small allowance is for corners in a straight line.
            EXPECT_GT(Dot(Cross(next - middle, corners[i] - middle), normal), -0.01);
            EXPECT_NEAR(Dot(Narrow(next), surface.plane->normal), surface.plane->dist, 0.02);
        }
        EXPECT_LE(std::max(surface.extents[0], surface.extents[1]), 256);
        // Just in front of the face must be a leaf that lists it, or the face would not be drawn
        // from there. Slivers are passed over.
        if (Area(corners) > 100) {
            const MapLeaf& leaf = *Mod_PointInLeaf(Narrow(middle + normal * 0.002), &model);
            EXPECT_THAT(leaf.marksurfaces, testing::Contains(&surface));
        }
        if (surface.texinfo->texture->name.starts_with('{'))
            continue; // the fence is open where it stands on the floor
        for (const int edge : model.surfaceedges.subspan(surface.firstedge, surface.numedges)) {
            const auto [from, to] = model.edges[abs(edge)].vertices;
            // Packs both vertex numbers, lower first, so the two directions share a key; a number
            // must fit in 16 bits. Neighbouring faces walk their common edge in opposite
            // directions and add up to 0. A gap, or a corner in the middle of another face's edge,
            // leaves a remainder.
            balance[std::min(from, to) << 16 | std::max(from, to)] +=
                (from < to) == (edge > 0) ? 1 : -1;
        }
    }
    EXPECT_THAT(balance, testing::Each(testing::Pair(testing::_, 0)));
    // With each edge used by two faces there are half as many edges as uses; the rest is slack.
    EXPECT_LE(model.edges.size(), model.surfaceedges.size() * 0.51) << "edges are shared";
}

TEST_F(MapBuilder, RowsKeepAllThatARayReachesAndCullTheRest)
{
    // A grid of rooms, joined by doors that lie at random along their walls.
    constexpr int ROOMS = 5;
    constexpr float PITCH = 288;
    Map map;
    for (int room = 0; room < ROOMS * ROOMS; room++) {
        const int row = room / ROOMS;
        const Vec3 corner = Vec3{float(room % ROOMS), float(row), 0} * PITCH;
        // A door of 64 ends at 244 at most, within the 256 of the room's wall.
        const float door = std::round(Between(0, 180));
        const auto dig = [&](Vec3 mins, Vec3 maxs) {
            map.brushes.push_back(Box(corner + mins, corner + maxs, "wall", Fill::Air));
        };
        dig({0, 0, 0}, {256, 256, 128});
        dig({256, door, 0}, {PITCH, door + 64, 96});
        dig({door, 256, 0}, {door + 64, PITCH, 96});
        map.brushes.push_back(Box(corner + Vec3{100, 100, 0}, corner + Vec3{130, 130, 128}));
        map.brushes.back().detail = room % 2;
    }
    const Model& model = Load(map);

    int pairs = 0, culled = 0, long_rays = 0;
    for (int i = 0; i < 60000; i++) {
        const Vec3 far{ROOMS * PITCH, ROOMS * PITCH, 96};
        const Vec3 from = Inside({}, far), to = Inside({}, far);
        const auto is_open = [&](float t) {
            // Takes the end point itself at 1, as the sum may round to a point beside it.
            return Mod_PointInLeaf(t == 1 ? to : from + (to - from) * t, &model)->contents !=
                   CONTENTS_SOLID;
        };
        if (!is_open(0) || !is_open(1))
            continue;
        pairs++;
        const bool may_see = MaySee(model, from, to);
        culled += !may_see;
        float t = 0;
        while (t < 1 && is_open(t))
            t += 1 / 128.0f;
        long_rays += t >= 1 && Length(to - from) > 2 * PITCH;
        if (t >= 1 && !may_see) { // the coarse steps may have skipped a corner
            // Only a pair that looks like an error pays for steps of about 0.02 units. The row is
            // wrong if these too find the ray open.
            for (t = 0; t < 1 && is_open(t);)
                t += 1e-5f;
            ASSERT_LT(t, 1) << KeyText(from) << " sees " << KeyText(to);
        }
    }
    // Keeps the test from passing emptily: some rays must get through several rooms, and rows that
    // show everything would cull nothing.
    EXPECT_GT(long_rays, 20);
    EXPECT_GT(culled, pairs / 2);
}

TEST_F(MapBuilder, LightFadesCastsShadowsAndKeepsItsStyle)
{
    Map map = BoxRoom();
    map.brushes.push_back(Box({64, -256, 0}, {80, 256, 200}));
    map.lights = {{{0, 0, 100}, 200, 400}, {{160, 0, 100}, 120, 200, {1, 0.5f, 0}, 5}};
    const Model& model = Load(map);
    // Light falls off evenly to its reach: 200 * (1 - 100 / 400) = 150.
    EXPECT_NEAR(FloorLight(model, {0, 0, 0}), 150, 1);
    // Distance alone would leave about 106 here, so the upper bound also asks that slanting light
    // be weaker.
    EXPECT_THAT(FloorLight(model, {-160, 0, 0}), testing::AllOf(testing::Gt(50), testing::Lt(100)));
    EXPECT_EQ(FloorLight(model, {160, 0, 0}), 0);
    // 120 * (1 - 100 / 200) = 60, and the colour {1, 0.5, 0} averages a half, which gives 30. The
    // wall keeps each light out of the other's half.
    EXPECT_NEAR(FloorLight(model, {160, 0, 0}, 5), 30, 1);
    EXPECT_EQ(FloorLight(model, {0, 0, 0}, 5), 0);
    // A header of 8 bytes, then red, green and blue for each sample.
    EXPECT_EQ(BuildMap(map).lit.size(), 8 + 3 * model.lighting.size());
}

TEST_F(MapBuilder, SunFallsThroughSkyFacesWhichAreHeardLikeWater)
{
    Map map = BoxRoom({0, 0, 0}, {2048, 256, 128});
    // Lamps would hide whether the 90 comes from the sun.
    map.lights.clear();
    map.daylight.sun = {90, 90, 90};
    map.brushes.push_back(Box({64, 64, 128}, {192, 192, 160}, "wall", Fill::Air).WithTop("sky"));
    map.brushes.push_back(Box({1900, 0, 0}, {2048, 256, 16}, "*water", Fill::Water));
    const Model& model = Load(map);
    EXPECT_EQ(FloorLight(model, {128, 128, 0}), 90);
    // The ceiling between here and the shaft shuts out the sun.
    EXPECT_EQ(FloorLight(model, {320, 128, 0}), 0);
    // The levels stand for water, sky, slime and lava, in that order. The room is long enough that
    // the sky is no longer heard at the pool.
    EXPECT_THAT(Mod_PointInLeaf({128, 128, 150}, &model)->ambientlevels,
                testing::ElementsAre(testing::_, 255, 0, 0));
    EXPECT_THAT(Mod_PointInLeaf({2000, 128, 8}, &model)->ambientlevels,
                testing::ElementsAre(255, 0, 0, 0));
}

TEST_F(MapBuilder, EntitiesWithBrushesBecomeSubmodels)
{
    Map map = BoxRoom();
    map.entities.push_back({"door", {0, 100, 0}, {{"speed", "5"}}, {Box({-8, -8, 0}, {8, 8, 64})}});
    const Model& world = Load(map);
    const Model& door = *Mod_ForName("*1");
    EXPECT_THAT(std::string(world.entitytext),
                testing::HasSubstr("\"origin\" \"0 100 0\"\n\"model\" \"*1\"\n\"speed\" \"5\"\n"));
    // The door's brushes must not split the world's tree, so the empty room remains one leaf.
    EXPECT_EQ(world.numleafs, 1);
    EXPECT_EQ(door.numfaces, 6);
    // The loader widens a submodel's bounds by one unit on each side.
    EXPECT_EQ(door.maxs, (Vec3{9, 9, 65}));
    // The brush reaches 8 from the door's own origin, and the hulls add half a box's width: 0, 16
    // and 32. The world is open at the same coordinates, as the door is only in its submodel.
    for (const auto& [hull, reach] : {std::pair(0, 8.0f), {1, 24.0f}, {2, 40.0f}}) {
        EXPECT_EQ(ContentsIn(door.hulls[hull], {reach - 0.1f, 0, 30}), CONTENTS_SOLID);
        EXPECT_EQ(ContentsIn(door.hulls[hull], {reach + 0.1f, 0, 30}), CONTENTS_EMPTY);
        EXPECT_EQ(ContentsIn(world.hulls[hull], {0, 0, 30}), CONTENTS_EMPTY);
    }
}

TEST_F(MapBuilder, RefusesWhatItCannotWrite)
{
    EXPECT_THROW(BuildMap({}), std::logic_error);
    // Past 32767, the most that the 16-bit bounds of Bsp29 can hold. Bsp2 has wider ones and takes
    // the same room.
    const Map distant = BoxRoom({40000, 0, 0}, {40064, 64, 64});
    EXPECT_THROW(BuildMap(distant), std::logic_error);
    EXPECT_EQ(Load(distant, MapVersion::Bsp2).surfaces.size(), 6u);
}

} // namespace
