// Maps: what the loader makes of sound files, and that no other file gets past it.
#include "formats/map.h"
#include "models/fixture.h"
#include "models/map_file.h"

#include <random>

using formats::MapVersion;
using testing::AllOf;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// A map taken apart, to be put together again with changes.
struct Lumps : std::array<Bytes, NUM_LUMPS> {
    int32_t version = 0;

    // The header holds the version, then an offset and a length for each lump: lump 2 has them at
    // bytes 20 and 24. The file must be sound, as the ranges are copied unchecked.
    explicit Lumps(const Bytes& file) : version(PeekInt(file, 0))
    {
        for (int i = 0; i < NUM_LUMPS; i++) {
            const auto start = file.begin() + PeekInt(file, 4 + 8 * i);
            (*this)[i].assign(start, start + PeekInt(file, 8 + 8 * i));
        }
    }

    Bytes Join() const
    {
        Bytes file;
        Bytes body;
        Append(file, version);
        for (const Bytes& lump : *this) {
            // The body follows the header, so an offset is the header's size plus what the body
            // holds so far. Being worked out anew, the offsets stay right when a lump has grown or
            // shrunk.
            Put<int32_t>(file, 4 + 8 * NUM_LUMPS + body.size(), lump.size());
            body.insert(body.end(), lump.begin(), lump.end());
        }
        file.insert(file.end(), body.begin(), body.end());
        return file;
    }

    // Replaces the 32-bit clipnodes, and makes the first the head of every hull.
    template <typename Children>
    void SetClipnodes(int count, Children children)
    {
        (*this)[LUMP_CLIPNODES].clear();
        for (int i = 0; i < count; i++)
            Put<int32_t>((*this)[LUMP_CLIPNODES], 0, children(i).first, children(i).second);
        // A model's record is 64 bytes. The eight zero bytes at 40 are the heads of hulls 1 and 2;
        // the one at 36 belongs to the drawn tree and stays.
        for (size_t model = 0; model < (*this)[LUMP_MODELS].size(); model += 64)
            Poke<int64_t>((*this)[LUMP_MODELS], model + 40, 0);
    }
};

// The world that the map tests load: a room 256 by 128 by 96 with sky above and water 16 deep at
// one end, a second room that nothing joins to it, and a door that becomes the model *1.
formats::MapFiles BuildRoom(MapVersion version)
{
    using formats::Box;
    formats::Map map;
    map.brushes = {
        Box({-128, -64, 0}, {128, 64, 96}, {"wall", 4}, formats::Fill::Air).WithTop("sky1"),
        Box({64, -64, 0}, {128, 64, 16}, "*water", formats::Fill::Water),
        Box({1000, 0, 0}, {1064, 64, 64}, {"wall", 4}, formats::Fill::Air), // sealed off
    };
    map.lights = {{.origin = {0, 0, 64}, .color = {1, 0.5f, 0}}};
    map.entities = {{"door", {}, {}, {Box({-8, -16, 0}, {8, 16, 48}, "panel")}}};
    for (const char* name : {"wall", "sky1", "*water", "panel"})
        map.textures[name] = formats::Image(16, 16, 7);
    return BuildMap(map, version);
}

// Walks from the hull's head to a negative child, which is the contents. A point on a plane goes
// to the front, unlike in Mod_PointInLeaf. A head past lastclipnode ends the walk at once and is
// returned as it is.
int ContentsInHull(const Hull& hull, Vec3 point)
{
    int node = hull.firstclipnode;
    while (node >= 0 && node <= hull.lastclipnode) {
        const MapPlane& plane = hull.planes[hull.clipnodes[node].plane];
        node = hull.clipnodes[node].children[Dot(plane.normal, point) < plane.dist];
    }
    return node;
}

bool Sees(const Model& map, Vec3 from, Vec3 to)
{
    // Leaf 0 has no bit, so leaf 10 is bit 9: byte 1, bit 1. The target must therefore lie in
    // another leaf than 0.
    const auto bit = Mod_PointInLeaf(to, &map) - map.leafs.data() - 1;
    return Mod_LeafVisRow(*Mod_PointInLeaf(from, &map), map)[bit / 8] >> bit % 8 & 1;
}

// Reads everything that a loaded map promises can be read, for the sanitizer to judge.
unsigned SumOfSurface(const Model& map, const MapSurface& surface)
{
    unsigned sum = surface.plane->type;
    for (const int edge : map.surfaceedges.subspan(surface.firstedge, surface.numedges)) {
        for (const uint32_t vertex : map.edges[std::abs(edge)].vertices)
            EXPECT_TRUE(IsFinite(map.vertices[vertex].position));
    }
    const MapTexture& texture = *surface.texinfo->texture;
    for (int level = 0; level < MIP_LEVELS; level++)
        sum += texture.Mip(level)[(texture.width >> level) * (texture.height >> level) - 1];
    // Each style has a light map of its own, one after another: with 3 by 4 samples the last bytes
    // are 11 and 23. The list of styles ends at NO_STYLE or after four.
    for (int i = 0; surface.samples && i < 4 && surface.styles[i] != NO_STYLE; i++)
        sum += surface.samples[(i + 1) * surface.SamplesAlong(0) * surface.SamplesAlong(1) - 1];
    return sum;
}

unsigned SumOfTree(const Model& map, const MapCell& cell)
{
    unsigned sum = 0;
    if (cell.IsLeaf()) {
        for (const MapSurface* surface : cell.AsLeaf().marksurfaces)
            sum += SumOfSurface(map, *surface);
        // This byte may lie past the last visible leaf, so it is there only if a row is long
        // enough for the whole map's leafs.
        return sum + Mod_LeafVisRow(cell.AsLeaf(), map)[map.leafs.size() / 8];
    }
    const MapNode& node = cell.AsNode();
    for (const MapSurface& surface : map.surfaces.subspan(node.firstsurface, node.numsurfaces))
        sum += SumOfSurface(map, surface);
    // The recursion relies on the loader having refused a tree with a cycle; on one it would not
    // end.
    return sum + node.plane->type + SumOfTree(map, *node.children[0]) +
           SumOfTree(map, *node.children[1]);
}

class Maps : public ModelsTest {};
class BothVersions : public ModelsTest, public testing::WithParamInterface<MapVersion> {};

INSTANTIATE_TEST_SUITE_P(Maps, BothVersions, testing::Values(MapVersion::Bsp29, MapVersion::Bsp2));

} // namespace

TEST_P(BothVersions, HoldTheTreeAndHullsThatWereBuilt)
{
    const Model& map = Load("maps/room.bsp", BuildRoom(GetParam()).bsp);
    EXPECT_THAT(map.entitytext, HasSubstr("\"*1\""));

    const std::pair<Vec3, int> places[] = {
        {{0, 0, 40}, CONTENTS_EMPTY}, {{100, 0, 8}, CONTENTS_WATER}, {{0, 70, 40}, CONTENTS_SOLID}};
    for (const auto& [point, contents] : places) {
        EXPECT_EQ(Mod_PointInLeaf(point, &map)->contents, contents);
        EXPECT_EQ(ContentsInHull(map.hulls[0], point), contents);
    }
    // Hulls 1 and 2 are the space left to a box's centre, so the wall at y 64 moves in by 16 and
    // by 32: to 48, between 40 and 50, and to 32, between 30 and 40.
    EXPECT_EQ(ContentsInHull(map.hulls[1], {0, 40, 28}), CONTENTS_EMPTY);
    EXPECT_EQ(ContentsInHull(map.hulls[1], {0, 50, 28}), CONTENTS_SOLID);
    EXPECT_EQ(ContentsInHull(map.hulls[2], {0, 30, 28}), CONTENTS_EMPTY);
    EXPECT_EQ(ContentsInHull(map.hulls[2], {0, 40, 28}), CONTENTS_SOLID);

    // A point on a plane belongs to its back.
    const Vec3 surface{100, 0, 16};
    EXPECT_EQ(Mod_PointInLeaf(surface, &map), Mod_PointInLeaf(surface - Vec3{0, 0, 1}, &map));

    const MapCell* cell = Mod_PointInLeaf({0, 0, 40}, &map);
    for (; cell->parent; cell = cell->parent)
        EXPECT_THAT(cell->parent->children, testing::Contains(cell));
    EXPECT_EQ(cell, map.nodes.data());

    EXPECT_TRUE(Sees(map, {0, 0, 40}, {100, 0, 40}));
    EXPECT_FALSE(Sees(map, {0, 0, 40}, {1032, 32, 32}));
    // Rock is leaf 0, whose row has all its bits set.
    EXPECT_TRUE(Sees(map, {0, 500, 40}, {1032, 32, 32})) << "from inside the rock";

    const Model& door = *Mod_LoadByName("*1", true);
    // A loaded box is one unit larger on each side than the brush, so 8 becomes 9, and the radius
    // reaches its farthest corner.
    EXPECT_EQ(door.mins, (Vec3{-9, -17, -1}));
    EXPECT_EQ(door.maxs, (Vec3{9, 17, 49}));
    EXPECT_FLOAT_EQ(door.radius, Length({9, 17, 49}));
    EXPECT_EQ(door.numfaces, 6);
    // The door shares the map's surfaces; its own start where the world's end.
    EXPECT_EQ(&door.surfaces[door.firstface], &map.surfaces[map.numfaces]);
    EXPECT_EQ(ContentsInHull(door.hulls[0], {0, 0, 40}), CONTENTS_SOLID);
    // Half the door's width and half the player's make 8 + 16 = 24, so 20 is inside and 30 is
    // clear.
    EXPECT_EQ(ContentsInHull(door.hulls[1], {20, 0, 40}), CONTENTS_SOLID);
    EXPECT_EQ(ContentsInHull(door.hulls[1], {30, 0, 40}), CONTENTS_EMPTY);
}

TEST_P(BothVersions, GiveSurfacesTheirFlagsExtentsAndLight)
{
    UsePalette();
    const formats::MapFiles files = BuildRoom(GetParam());
    // The light file is found by the map's name up to the first dot, so room.v2.bsp takes
    // room.lit.
    dir.Write("kx1/maps/room.lit", files.lit);
    const Model& map = Load("maps/room.v2.bsp", files.bsp);
    ASSERT_EQ(map.rgblighting.size(), 3 * map.lighting.size());
    EXPECT_FALSE(r_table24to8.empty());

    const std::map<std::string, int> flags{
        {"wall", 0}, {"panel", 0}, {"sky1", 0x24}, {"*water", 0x30}};
    int lit = 0;
    for (const MapSurface& surface : map.surfaces) {
        const std::string& name = surface.texinfo->texture->name;
        EXPECT_EQ(surface.flags & ~SURFACE_BACK, flags.at(name));
        EXPECT_EQ(surface.texinfo->mipscale, name == "wall" ? 4 : 1);
        // These faces look along x, so they span y from -16 to 16 and z from 0 to 48. The second
        // texture axis runs down, which puts its least value at -48.
        if (name == "panel" && surface.plane->type == 0) {
            EXPECT_THAT(surface.texmins, ElementsAre(-16, -48));
            EXPECT_THAT(surface.extents, ElementsAre(32, 48));
        }
        if (surface.samples) {
            EXPECT_EQ(surface.rgbsamples - map.rgblighting.data(),
                      3 * (surface.samples - map.lighting.data()));
            // The lamp is 1, 0.5, 0, so a lit sample has more red than green and no blue.
            lit += surface.rgbsamples[0] > surface.rgbsamples[1] && surface.rgbsamples[2] == 0;
        }
    }
    EXPECT_GE(lit, 4) << "surfaces in the lamp's orange light";
}

TEST_P(BothVersions, AreSafeToUseWhateverDamageTheySurvive)
{
    const Bytes sound = BuildRoom(GetParam()).bsp;
    const int32_t values[] = {0,      1,      -1,        -2,        40,        1000,
                              0x7FFF, 0x8000, INT32_MAX, INT32_MIN, 0x7F000000};
    std::mt19937 random(1);
    int loaded = 0;
    volatile unsigned sum = 0;
    for (int round = 0; round < 1500; round++) {
        Bytes file = sound;
        // Offsets are even, and the modulus keeps the four bytes within the file: with 100 bytes
        // the last offset is 96. Some pokes straddle two fields.
        Poke(file, random() % (file.size() / 2 - 1) * 2, values[random() % std::size(values)]);
        if (!ErrorOf(file).empty())
            continue;
        loaded++;
        for (const Model& model : mod_list) {
            if (model.nodes.empty())
                continue;
            sum = sum + SumOfTree(model, model.nodes[model.hulls[0].firstclipnode]);
            // Leaf 0 is not counted in numleafs, so the leaf at that index still has to be there.
            sum = sum + model.leafs[model.numleafs].key;
            for (int hull = 0; hull < 3; hull++)
                sum = sum + ContentsInHull(model.hulls[hull], {0, 0, 40});
        }
    }
    // Both limits guard the test itself: too few loads would leave the walk untried, and too many
    // would mean that the damage hardly strikes the checks.
    EXPECT_GT(loaded, 300);
    EXPECT_LT(loaded, 1200);
}

TEST_P(BothVersions, NameTheStepThatMetAFunnyLumpSize)
{
    const Lumps sound(BuildRoom(GetParam()).bsp);
    const std::pair<MapLump, std::string> wide_steps[] = {{LUMP_EDGES, "Edges"},
                                                          {LUMP_MARKSURFACES, "Marksurfaces"},
                                                          {LUMP_LEAFS, "Leafs"},
                                                          {LUMP_NODES, "Nodes"},
                                                          {LUMP_CLIPNODES, "Clipnodes"},
                                                          {LUMP_VERTICES, ""},
                                                          {LUMP_PLANES, ""},
                                                          {LUMP_SURFACEEDGES, ""},
                                                          {LUMP_TEXINFO, ""},
                                                          {LUMP_FACES, ""},
                                                          {LUMP_MODELS, ""}};
    for (const auto& [lump, step] : wide_steps) {
        Lumps lumps = sound;
        lumps[lump].push_back(0);
        // Only in the wider format do five of the steps carry their own name: edges give
        // Mod_LoadBSP2Edges, but planes give MOD_LoadBmodel in both.
        const bool own_name = GetParam() == MapVersion::Bsp2 && !step.empty();
        EXPECT_EQ(ErrorOf(lumps.Join()), (own_name ? "Mod_LoadBSP2" + step : "MOD_LoadBmodel") +
                                             ": funny lump size in bad");
    }
}

TEST_F(Maps, RejectEachBadReference)
{
    constexpr int32_t NOT_A_NUMBER = 0x7FC00000;
    constexpr int32_t FAR = 100000;
    const struct {
        MapLump lump;
        // Counts from the start of the lump and so picks the record too. A leaf takes 44 bytes, so
        // 44, 48 and 80 strike the second one. A node also takes 44, so 48 is the second node's
        // first child, which 0 turns back to the root.
        int offset;
        // Some values lie just past the limit: texture 4 of the four numbered from 0, or 7
        // surfaces for the door, which has 6 at the end of the list.
        int32_t value;
        const char* error;
    } cases[] = {
        {LUMP_VERTICES, 4, NOT_A_NUMBER, "a vertex is not finite"},
        {LUMP_EDGES, 8, FAR, "bad vertex number"},
        {LUMP_SURFACEEDGES, 0, INT32_MIN, "bad edge number"},
        {LUMP_PLANES, 12, NOT_A_NUMBER, "a plane is not finite"},
        {LUMP_TEXINFO, 28, NOT_A_NUMBER, "a texture axis is not finite"},
        {LUMP_TEXINFO, 12, 0x7F000000, "a texture coordinate is too large"},
        {LUMP_TEXINFO, 32, 4, "miptex >= loadmodel->numtextures"},
        {LUMP_TEXINFO, 32, -1, "bad texture number"},
        {LUMP_FACES, 0, -1, "bad plane number"},
        {LUMP_FACES, 8, INT32_MAX, "bad surface edge range"},
        {LUMP_FACES, 12, -1, "bad surface edge range"},
        {LUMP_FACES, 16, FAR, "bad texinfo number"},
        {LUMP_FACES, 24, FAR, "a light map lies outside the lighting"},
        {LUMP_MARKSURFACES, 0, -1, "Mod_LoadBSP2Marksurfaces: bad surface number"},
        {LUMP_LEAFS, 44, 0, "bad leaf contents"},
        {LUMP_LEAFS, 48, FAR, "bad visibility offset"},
        {LUMP_LEAFS, 80, -1, "bad mark surface range"},
        {LUMP_NODES, 0, FAR, "bad plane number"},
        {LUMP_NODES, 4, FAR, "bad node number"},
        {LUMP_NODES, 8, INT32_MIN, "bad leaf number"},
        {LUMP_NODES, 48, 0, "a tree has a cycle"},
        {LUMP_NODES, 12, NOT_A_NUMBER, "a box is not finite"},
        {LUMP_NODES, 40, FAR, "bad node surface range"},
        {LUMP_CLIPNODES, 0, -1, "bad plane number"},
        {LUMP_CLIPNODES, 4, FAR, "bad clipnode number"},
        {LUMP_CLIPNODES, 8, 0, "a tree has a cycle"},
        {LUMP_MODELS, 64, NOT_A_NUMBER, "a box is not finite"},
        {LUMP_MODELS, 100, -1, "bad head node"},
        {LUMP_MODELS, 108, FAR, "bad head clipnode"},
        {LUMP_MODELS, 52, FAR, "bad visible leaf count"},
        {LUMP_MODELS, 124, 7, "bad model surface range"},
    };
    const Lumps sound(BuildRoom(MapVersion::Bsp2).bsp);
    for (const auto& damage : cases) {
        Lumps lumps = sound;
        Poke(lumps[damage.lump], damage.offset, damage.value);
        EXPECT_THAT(ErrorOf(lumps.Join()), HasSubstr(damage.error));
    }

    Bytes file = sound.Join();
    file.pop_back();
    EXPECT_THAT(ErrorOf(file), HasSubstr("Mod_NumForName: bad is damaged"));
    EXPECT_THAT(ErrorOf({}), HasSubstr("bad is damaged"));
    // The file is still a byte short, so the version must be looked at before the lumps.
    Poke(file, 0, 30);
    EXPECT_EQ(ErrorOf(file),
              "Mod_LoadBrushModel: bad has wrong version number (30 should be 29 or '2PSB')");
}

TEST_F(Maps, BoundTheDepthAndTheSharingOfTrees)
{
    Lumps lumps(BuildRoom(MapVersion::Bsp2).bsp);
    const auto error_of_chain = [&](int length, bool both_sides) {
        // Each clipnode leads to the next, and the last ends the chain. When both sides lead on,
        // the paths double at each step: 6 nodes give 64, and 100 give 2 to the power 100, which
        // no walk could finish.
        lumps.SetClipnodes(length, [&](int i) {
            const int next = i + 1 < length ? i + 1 : CONTENTS_EMPTY;
            return std::pair(next, both_sides ? next : CONTENTS_SOLID);
        });
        return ErrorOf(lumps.Join());
    };
    EXPECT_EQ(error_of_chain(MAX_TREE_DEPTH, false), "");
    EXPECT_THAT(error_of_chain(MAX_TREE_DEPTH + 1, false), HasSubstr("too deep"));
    EXPECT_EQ(error_of_chain(6, true), "");
    EXPECT_THAT(error_of_chain(100, true), HasSubstr("shares too many branches"));
}

TEST_F(Maps, LoadWithoutTheirOptionalLumps)
{
    const formats::MapFiles files = BuildRoom(MapVersion::Bsp2);
    dir.Write("kx1/bare.lit", formats::WriteLit({}));
    Lumps lumps(files.bsp);
    for (const MapLump lump : {LUMP_ENTITIES, LUMP_TEXTURES, LUMP_VISIBILITY, LUMP_LIGHTING})
        lumps[lump].clear();
    lumps.SetClipnodes(0, [](int) { return std::pair(0, 0); });

    const Model& map = Load("bare.bsp", lumps.Join());
    EXPECT_TRUE(map.entitytext.empty());
    EXPECT_TRUE(Sees(map, {0, 0, 40}, {1032, 32, 32}));
    for (const MapSurface& surface : map.surfaces) {
        EXPECT_EQ(surface.texinfo->texture, &r_checkertexture);
        // Even the surfaces that were sky and water have no flags now.
        EXPECT_EQ(surface.texinfo->flags, 0);
        EXPECT_EQ(surface.samples, nullptr);
    }
    EXPECT_THAT(std::vector(r_checkertexture.Mip(3), r_checkertexture.Mip(3) + 4),
                ElementsAre(255, 0, 0, 255));
}

TEST_F(Maps, ReadShortChildrenAsUnsignedWhenThereAreManyNodes)
{
    // More than a signed short can number, as 32767 is its largest.
    constexpr int COUNT = 40000;
    Lumps lumps(BuildRoom(MapVersion::Bsp29).bsp);
    lumps[LUMP_NODES].resize(24 * COUNT);
    lumps[LUMP_CLIPNODES].resize(8 * COUNT);
    for (const MapLump lump : {LUMP_NODES, LUMP_CLIPNODES}) {
        const size_t size = lumps[lump].size() / COUNT;
        // Two shorts in one write, the low half first. Child 0 is 0x8000, which is below the node
        // count and so a node. Child 1 is 0xFFFF, which is read as -1: leaf 0, or empty in a hull.
        Poke<uint32_t>(lumps[lump], 4, 0xFFFF8000);
        // Node 0x8000 gets -1 and -2, so leafs 0 and 1.
        Poke<uint32_t>(lumps[lump], 0x8000 * size + 4, 0xFFFEFFFF);
    }

    const Model& map = Load("large.bsp", lumps.Join());
    EXPECT_THAT(map.nodes[0].children, ElementsAre(&map.nodes[0x8000], &map.leafs[0]));
    EXPECT_THAT(map.nodes[0x8000].children, ElementsAre(&map.leafs[0], &map.leafs[1]));
    EXPECT_THAT(map.hulls[1].clipnodes[0].children, ElementsAre(0x8000, CONTENTS_EMPTY));
}

TEST_F(Maps, KeepGreyLightWhenTheLitFileIsBad)
{
    const formats::MapFiles files = BuildRoom(MapVersion::Bsp29);
    const auto complaint_about = [&](const Bytes& lit) {
        Mod_ReleaseAll();
        dir.Write("kx1/room.lit", lit);
        return OutputOf([&] { EXPECT_TRUE(Load("room.bsp", files.bsp).rgblighting.empty()); });
    };
    Bytes lit = files.lit;
    // The faults pile up from here on, and each new one is reported in place of the last. So size
    // is checked before signature, and signature before version.
    Poke(lit, 4, 2);
    EXPECT_THAT(complaint_about(lit),
                HasSubstr("Invalid .lit file version (expected 1, found 2)\n"));
    lit[0] = 'X';
    EXPECT_THAT(complaint_about(lit), HasSubstr("signature (expected 'VLIT', found XLIT)\n"));
    lit.push_back(0);
    EXPECT_THAT(complaint_about(lit), HasSubstr(COM_FormatTemp("size (expected %zu, found %zu)\n",
                                                               lit.size() - 1, lit.size())));
}

TEST_F(Maps, BuildTheColorTableOnceAndOnlyWithAPalette)
{
    const formats::MapFiles files = BuildRoom(MapVersion::Bsp29);
    dir.Write("kx1/room.lit", files.lit);
    const auto builds_table = [&] {
        Mod_ReleaseAll();
        const std::string output =
            OutputOf([&] { EXPECT_FALSE(Load("room.bsp", files.bsp).rgblighting.empty()); });
        return output.find("Creating color table\n") != std::string::npos;
    };
    EXPECT_FALSE(builds_table());
    UsePalette();
    EXPECT_TRUE(builds_table());
    // The table outlives Mod_ReleaseAll, so the second load with a palette has nothing to build.
    EXPECT_FALSE(builds_table());
}

TEST(Visibility, RowsAreExpandedWithinTheirDataAndTheirLength)
{
    std::vector<MapLeaf> leafs(9000);
    Model map;
    map.leafs = leafs;
    // The visible part of a row is 64 leafs, or 8 bytes, though the map has 9000.
    map.numleafs = 64;

    // A zero byte is followed by a count of zeros: 5, 0, 6, 0x81 gives 5, six zeros and 0x81,
    // which fills the 8 bytes, so 0x77 stays unread. In the second case a run of 200 is cut to the
    // row. Where the data ends too soon, the rest counts as visible.
    const std::pair<Bytes, Bytes> cases[] = {
        {{5, 0, 6, 0x81, 0x77}, {5, 0, 0, 0, 0, 0, 0, 0x81}},
        {{0, 0, 3, 0, 200, 1}, {3, 0, 0, 0, 0, 0, 0, 0}},
        {{0, 5, 9, 0}, {0, 0, 0, 0, 0, 9, 0xFF, 0xFF}}, // the data ends before a run's count
        {{}, Bytes(8, 0xFF)},
    };
    for (auto [compressed, expected] : cases) {
        const ByteSpan row = Mod_ExpandVisRow(compressed, map);
        ASSERT_GE(row.size(), (leafs.size() + 31) / 8);
        // Bytes beyond the first 8 must be zero. The row covers all 9000 leafs, in at least 1128
        // bytes.
        expected.resize(row.size());
        EXPECT_EQ(Bytes(row.begin(), row.end()), expected);
    }

    const ByteSpan outside = Mod_LeafVisRow(leafs[0], map);
    EXPECT_THAT(Bytes(outside.begin(), outside.end()),
                AllOf(testing::SizeIs(Mod_VisRowSize(map)), Each(0xFF)));
    EXPECT_EQ(FatalErrorOf([&] { Mod_PointInLeaf({}, &map); }), "Mod_PointInLeaf: bad model");
}
