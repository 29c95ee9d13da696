// Turns a map file into the records of map.h, and makes good every promise of that header. Each
// lump is read after those that it refers to, and no array changes its size afterwards.
#include "models/map_loader.h"

#include "models/colored_light.h"
#include "models/map_file.h"
#include "models/model.h"
#include "models/tree_check.h"

#include <algorithm>

namespace {

// How often, on average, faces may share a surface edge and branches a clipnode. Maps hardly do
// either, and without a bound a small file could keep the engine busy for hours.
constexpr int64_t MAX_SHARING = 64;

// HullsOf pairs this box with the second head node of a submodel, and the HULL2 box with the
// third.
constexpr Vec3 HULL1_MINS{-16, -16, -24};
constexpr Vec3 HULL1_MAXS{16, 16, 32};
constexpr Vec3 HULL2_MINS{-32, -32, -24};
constexpr Vec3 HULL2_MAXS{32, 32, 64};

// Everything that one map owns. The records point at one another and the models hold spans into
// these vectors, so a vector must not grow once something points into it.
struct MapArrays {
    std::vector<MapVertex> vertices;
    std::vector<MapEdge> edges;
    std::vector<int32_t> surfaceedges;
    std::vector<std::unique_ptr<MapTexture>> textures;
    Bytes lighting;
    Bytes rgblighting;
    std::vector<MapPlane> planes;
    std::vector<MapTexinfo> texinfo;
    std::vector<MapSurface> surfaces;
    std::vector<MapSurface*> marksurfaces;
    Bytes visibility;
    std::vector<MapLeaf> leafs;
    std::vector<MapNode> nodes;
    std::vector<MapClipnode> node_hull; // the nodes again, for hull 0
    std::vector<MapClipnode> clipnodes;
    std::string entitytext;
    std::vector<Submodel> submodels;
};

// A deque leaves its elements in place when another is added, so models of earlier maps keep valid
// spans. That includes the view of a short entity text, whose characters may lie inside the string
// object itself.
std::deque<MapArrays> loaded_maps;

// Hands out the lumps of one file as raw bytes or as typed records. It refers to the caller's name
// without copying it, so it must not outlive that string.
class MapFile {
public:
    // The reader must already be past the version number, since the lump table is read from where
    // it stands.
    MapFile(const std::string& name, ByteReader reader)
        : name_(name), reader_(reader), lumps_(reader_.ReadArray<FileLump>(NUM_LUMPS))
    {
    }

    const std::string& Name() const { return name_; }

    ByteSpan Lump(MapLump index) const
    {
        const FileLump& lump = lumps_[index];
        return lump.length == 0 ? ByteSpan() : reader_.Slice(lump.offset, lump.length);
    }

    // Copies a lump into a vector of T. The lump must hold whole records: 50 bytes of 20-byte
    // planes leave 10 over, which is fatal. An empty lump gives an empty vector, and callers that
    // need a record check for that themselves.
    template <typename T>
    std::vector<T> Records(MapLump index, const char* step = LUMP_STEP) const
    {
        if (lumps_[index].length % int{sizeof(T)} != 0)
            Sys_Error("%s: funny lump size in %s", step, name_.c_str());
        const ByteSpan lump = Lump(index);
        return ByteReader(lump).ReadArray<T>(lump.size() / sizeof(T));
    }

private:
    const std::string& name_;
    // Must be declared before lumps_, because members are initialised in this order and the table
    // is read through it.
    ByteReader reader_;
    std::vector<FileLump> lumps_;
};

// Returns the record with this number, or complains if there is none. The 64-bit parameter takes
// signed and unsigned 32-bit numbers unchanged. The reference holds only while the vector does not
// grow.
template <typename T>
T& Pick(std::vector<T>& records, int64_t number, const char* complaint)
{
    Require(number >= 0 && number < std::ssize(records), complaint);
    return records[number];
}

// An empty range may start anywhere; it is moved to the front.
template <typename T>
std::span<T> PickRange(std::vector<T>& records, int64_t first, int64_t count, const char* complaint)
{
    // The sum is made in 64 bits, so two large 32-bit values cannot wrap around and pass. Of 10
    // records, first 8 with count 2 is accepted and with count 3 refused; a negative count is
    // refused too.
    Require(count == 0 || (first >= 0 && count > 0 && first + count <= std::ssize(records)),
            complaint);
    return std::span(records).subspan(count == 0 ? 0 : first, count);
}

// Widens either kind of box to floats. Only the float coordinates of Bsp2 can fail the check, as a
// 16-bit integer is always finite.
template <typename Coordinate>
std::array<float, 6> ToBounds(const std::array<Coordinate, 6>& values)
{
    std::array<float, 6> bounds{};
    std::copy(values.begin(), values.end(), bounds.begin());
    for (const float bound : bounds)
        Require(std::isfinite(bound), "a box is not finite");
    return bounds;
}

template <typename Version>
void LoadMesh(MapArrays& map, const MapFile& file)
{
    map.vertices = file.Records<MapVertex>(LUMP_VERTICES);
    for (const MapVertex& vertex : map.vertices)
        Require(IsFinite(vertex.position), "a vertex is not finite");

    for (const auto& edge : file.Records<typename Version::Edge>(LUMP_EDGES, Version::EDGE_STEP))
        map.edges.push_back({{edge[0], edge[1]}});

    // Edges are checked by use, since edge 0 is often a filler.
    map.surfaceedges = file.Records<int32_t>(LUMP_SURFACEEDGES);
    // The number is widened to 64 bits before std::abs, because the lowest 32-bit value has no
    // positive counterpart in 32 bits. Once this loop is done, later code may follow a surface
    // edge to its vertices without checking again.
    for (const int64_t number : map.surfaceedges) {
        for (const uint32_t vertex : Pick(map.edges, std::abs(number), "bad edge number").vertices)
            Pick(map.vertices, vertex, "bad vertex number");
    }
}

void Mod_LoadLighting(MapArrays& map, const MapFile& file)
{
    map.lighting = file.Records<uint8_t>(LUMP_LIGHTING);
    // An unlit map gets no coloured light either. The size is passed along because AttachLight
    // applies the same offsets to both arrays, with three coloured bytes for each plain one.
    if (!map.lighting.empty())
        map.rgblighting = Mod_LoadColoredLight(file.Name(), map.lighting.size());
}

void LoadPlanes(MapArrays& map, const MapFile& file)
{
    for (const FilePlane& in : file.Records<FilePlane>(LUMP_PLANES)) {
        Require(IsFinite(in.normal) && std::isfinite(in.dist), "a plane is not finite");
        // One bit for each negative component, x lowest: a normal of (-0.6, 0, -0.8) gives 1 + 4 =
        // 5.
        const int signbits = (in.normal.x < 0) | (in.normal.y < 0) << 1 | (in.normal.z < 0) << 2;
        map.planes.push_back(
            {in.normal, in.dist, static_cast<uint8_t>(in.type), static_cast<uint8_t>(signbits)});
    }
}

// A stretched texture has large texels, and keeps its finer levels to a greater distance.
float MipScale(const std::array<TextureAxis, 2>& axes)
{
    // The mean length of the two axes, in texels per unit. Lengths of 0.5 and 0.25 give 0.375 and
    // so a scale of 3; two axes of length 1 give 1.
    const float density = (Length(axes[0].direction) + Length(axes[1].direction)) / 2;
    return density < 0.32 ? 4 : density < 0.49 ? 3 : density < 0.99 ? 2 : 1;
}

void Mod_LoadTexinfoLump(MapArrays& map, const MapFile& file)
{
    for (const FileTexinfo& in : file.Records<FileTexinfo>(LUMP_TEXINFO)) {
        for (const TextureAxis& axis : in.axes)
            Require(IsFinite(axis.direction) && std::isfinite(axis.offset),
                    "a texture axis is not finite");

        const MapTexture* texture = nullptr;
        // Without any textures the number is not checked, and every record gets the checker
        // texture. The same happens where a single texture is null, and in both cases the flags of
        // the file are dropped.
        if (!map.textures.empty()) {
            // A number that is too large has a message of its own, which leaves the negative ones
            // to Pick.
            if (in.texture >= std::ssize(map.textures))
                Sys_Error("miptex >= loadmodel->numtextures");
            texture = Pick(map.textures, in.texture, "bad texture number").get();
        }
        map.texinfo.push_back({in.axes, MipScale(in.axes), texture ? texture : &r_checkertexture,
                               texture ? in.flags : 0});
    }
}

// Finds the range of texels that the face covers along each texture axis and widens it to whole
// light samples. If the spacing were 16, texels 5 to 40 would give texmins 0 and extents 48. The
// surface needs its edges and texinfo beforehand.
void Mod_SurfaceTexExtents(MapSurface& surface, const MapArrays& map)
{
    constexpr float SPACING = LIGHT_SAMPLE_SPACING;
    // A face without edges is skipped, since the starting values of low and high would never be
    // replaced.
    for (int axis = 0; axis < 2 && surface.numedges > 0; axis++) {
        float low = 999999;
        float high = -99999;
        for (const int edge :
             std::span(map.surfaceedges).subspan(surface.firstedge, surface.numedges)) {
            // The sign picks the starting vertex: 7 takes the first vertex of edge 7, and -7 its
            // second, as `edge < 0` is then 1. LoadMesh has checked these numbers.
            const Vec3 corner = map.vertices[map.edges[std::abs(edge)].vertices[edge < 0]].position;
            const float texel = surface.texinfo->axes[axis].TexelAt(corner);
            // This bounds what ToInt receives below. A texel that is not a number fails the
            // comparison too, and is refused.
            Require(std::abs(texel) <= MAX_TEXTURE_COORDINATE, "a texture coordinate is too large");
            low = std::min(low, texel);
            high = std::max(high, texel);
        }
        surface.texmins[axis] = ToInt(std::floor(low / SPACING)) * LIGHT_SAMPLE_SPACING;
        surface.extents[axis] =
            ToInt(std::ceil(high / SPACING)) * LIGHT_SAMPLE_SPACING - surface.texmins[axis];
    }
}

// The start of the name decides. Both special kinds get SURFACE_TILED, which AttachLight takes as
// leave to go without a light map.
int FlagsOfTexture(const MapTexture& texture)
{
    if (texture.name.starts_with("sky"))
        return SURFACE_SKY | SURFACE_TILED;
    return texture.name.starts_with('*') ? SURFACE_TURBULENT | SURFACE_TILED : 0;
}

// Points the surface at its light samples, or leaves it without any. It reads the styles, flags
// and sample counts of the surface, so those must be settled first.
void AttachLight(MapSurface& surface, int64_t offset, const MapArrays& map)
{
    if (offset == NO_OFFSET || map.lighting.empty())
        return;

    const auto& styles = surface.styles;
    // The styles in use come before the first NO_STYLE, and each has a light map of its own. Two
    // styles on a face of 4 by 3 samples need 2 * 4 * 3 = 24 bytes.
    const int64_t maps = std::find(styles.begin(), styles.end(), NO_STYLE) - styles.begin();
    const int64_t size = maps * surface.SamplesAlong(0) * surface.SamplesAlong(1);
    if (offset < 0 || offset + size > std::ssize(map.lighting)) {
        // Sky and liquids need no light map, so their offsets may never have been filled in.
        Require(surface.flags & SURFACE_TILED, "a light map lies outside the lighting");
        return;
    }
    surface.samples = map.lighting.data() + offset;
    // Coloured light has three bytes for each sample, so offset 100 begins at byte 300.
    if (!map.rgblighting.empty())
        surface.rgbsamples = map.rgblighting.data() + 3 * offset;
}

template <typename Version>
void LoadFaces(MapArrays& map, const MapFile& file)
{
    // A total for all faces together: 1000 surface edges allow 64000 uses, however they are
    // spread.
    int64_t edge_budget = MAX_SHARING * std::ssize(map.surfaceedges);
    for (const auto& in : file.Records<typename Version::Face>(LUMP_FACES)) {
        const auto edges =
            PickRange(map.surfaceedges, in.firstedge, in.numedges, "bad surface edge range");
        // PickRange has already refused negative counts, which would otherwise add to the budget.
        edge_budget -= in.numedges;
        Require(edge_budget >= 0, "faces share too many surface edges");

        // The array still grows here, so this reference is good for one round only. Pointers to
        // surfaces are first kept by LoadMarksurfaces, when all faces are in place.
        MapSurface& surface = map.surfaces.emplace_back();
        // Taken from the checked range and not from the file, because an empty range has been
        // moved to 0.
        surface.firstedge = edges.data() - map.surfaceedges.data();
        surface.numedges = in.numedges;
        surface.plane = &Pick(map.planes, in.plane, "bad plane number");
        surface.texinfo = &Pick(map.texinfo, in.texinfo, "bad texinfo number");
        // The texinfo has to be set before this line, and the flags and styles before AttachLight,
        // which reads them.
        surface.flags = (in.side ? SURFACE_BACK : 0) | FlagsOfTexture(*surface.texinfo->texture);
        surface.styles = in.styles;
        Mod_SurfaceTexExtents(surface, map);
        AttachLight(surface, in.lightoffset, map);
    }
}

template <typename Version>
void LoadMarksurfaces(MapArrays& map, const MapFile& file)
{
    // The numbers are unsigned in both versions, so testing the upper end is enough.
    for (const size_t number :
         file.Records<typename Version::Marksurface>(LUMP_MARKSURFACES, Version::MARK_STEP)) {
        if (number >= map.surfaces.size())
            Sys_Error("%s: bad surface number", Version::MARK_NUMBER_STEP);
        map.marksurfaces.push_back(&map.surfaces[number]);
    }
}

template <typename Version>
void LoadLeafs(MapArrays& map, const MapFile& file)
{
    map.visibility = file.Records<uint8_t>(LUMP_VISIBILITY);
    for (const auto& in : file.Records<typename Version::Leaf>(LUMP_LEAFS, Version::LEAF_STEP)) {
        // Contents must be negative because LoadNodes copies them into node_hull, where a child of
        // zero or more is a node number.
        Require(in.contents < 0, "bad leaf contents");
        MapLeaf& leaf = map.leafs.emplace_back();
        leaf.contents = in.contents;
        // The box of a solid leaf is neither read nor checked, and stays at its default.
        if (in.contents != CONTENTS_SOLID)
            leaf.bounds = ToBounds(in.bounds);
        leaf.marksurfaces = PickRange(map.marksurfaces, in.firstmarksurface, in.nummarksurfaces,
                                      "bad mark surface range");
        if (in.visoffset != NO_OFFSET && !map.visibility.empty()) {
            // The length of a row is not stored, so the span runs to the end of the lump: offset
            // 300 of 1000 bytes gives 700. An offset past the end makes the count negative and is
            // refused.
            leaf.visrow =
                PickRange(map.visibility, in.visoffset, std::ssize(map.visibility) - in.visoffset,
                          "bad visibility offset");
        }
        leaf.ambientlevels = in.ambientlevels;
    }
}

// Builds the nodes twice over: once with pointers to planes and children, and once in node_hull
// with numbers, so that hull 0 has the same form as the clipnode hulls.
template <typename Version>
void LoadNodes(MapArrays& map, const MapFile& file)
{
    const auto records = file.Records<typename Version::Node>(LUMP_NODES, Version::NODE_STEP);
    // CheckTrees starts at node 0 and LoadLumps takes the front node, so one must exist.
    Require(!records.empty(), "it has no nodes");
    // Sized in advance because a child may come later in the array than its parent, and growing
    // would invalidate the pointers already stored.
    map.nodes.resize(records.size());
    map.node_hull.resize(records.size());

    for (size_t i = 0; i < records.size(); i++) {
        const auto& in = records[i];
        MapNode& node = map.nodes[i];
        node.bounds = ToBounds(in.bounds);
        node.plane = &Pick(map.planes, in.plane, "bad plane number");
        const auto faces =
            PickRange(map.surfaces, in.firstsurface, in.numsurfaces, "bad node surface range");
        node.firstsurface = faces.data() - map.surfaces.data();
        node.numsurfaces = faces.size();

        map.node_hull[i].plane = in.plane;
        for (int side = 0; side < 2; side++) {
            const int child = Version::Child(in.children[side], records.size());
            if (child >= 0)
                node.children[side] = &Pick(map.nodes, child, "bad node number");
            else
                node.children[side] = &Pick(map.leafs, -1 - child, "bad leaf number");
            // The hull keeps a node number as it is, but in place of a leaf it stores that leaf's
            // contents.
            map.node_hull[i].children[side] = child >= 0 ? child : node.children[side]->contents;
        }
    }
}

// Recurses with no guard against loops, so it may run only after CheckTrees has gone over the
// tree. Only cells below the given node get a parent.
void Mod_LinkNodeParents(MapNode& node)
{
    for (MapCell* child : node.children) {
        child->parent = &node;
        if (!child->IsLeaf())
            Mod_LinkNodeParents(child->AsNode());
    }
}

template <typename Version>
void LoadClipnodes(MapArrays& map, const MapFile& file)
{
    const auto records =
        file.Records<typename Version::Clipnode>(LUMP_CLIPNODES, Version::CLIPNODE_STEP);
    for (const auto& in : records) {
        // Called for its check alone, since the clipnode keeps the number and not a pointer.
        Pick(map.planes, in.plane, "bad plane number");
        MapClipnode& clipnode = map.clipnodes.emplace_back();
        clipnode.plane = in.plane;
        for (int side = 0; side < 2; side++) {
            // The count is that of the whole lump and not of map.clipnodes, which is still being
            // filled, since a child may lie further on. A value that remains negative is contents,
            // and passes.
            clipnode.children[side] = Version::Child(in.children[side], records.size());
            Require(clipnode.children[side] < std::ssize(records), "bad clipnode number");
        }
    }
}

void LoadSubmodels(MapArrays& map, const MapFile& file)
{
    map.submodels = file.Records<Submodel>(LUMP_MODELS);
    Require(!map.submodels.empty(), "it has no models");
    for (Submodel& submodel : map.submodels) {
        Require(IsFinite(submodel.mins) && IsFinite(submodel.maxs) && IsFinite(submodel.origin),
                "a box is not finite");
        // Grows the box by one unit on each side, so 0 to 64 becomes -1 to 65. FillModel works out
        // the radius from the larger box.
        submodel.mins -= {1, 1, 1};
        submodel.maxs += {1, 1, 1};
        // Visible leafs are numbered from 1, as leaf 0 is the outside, so the count must itself be
        // a valid leaf number: at most 9 where there are 10 leafs.
        Pick(map.leafs, submodel.numvisleafs, "bad visible leaf count");
        const auto faces = PickRange(map.surfaces, submodel.firstface, submodel.numfaces,
                                     "bad model surface range");
        submodel.firstface = faces.data() - map.surfaces.data();
    }
}

// Goes over each tree from its head. The limit passed for nodes is their own number, while
// clipnodes get MAX_SHARING times theirs: 1000 of each give 1000 and 64000.
void CheckTrees(MapArrays& map)
{
    TreeCheck nodes(map.node_hull, std::ssize(map.nodes));
    TreeCheck clipnodes(map.clipnodes, MAX_SHARING * std::ssize(map.clipnodes));
    // Node 0 is checked even if no submodel names it, because Mod_LinkNodeParents descends from
    // there.
    nodes.CheckFrom(0);
    for (const Submodel& submodel : map.submodels) {
        Pick(map.nodes, submodel.headnodes[0], "bad head node");
        nodes.CheckFrom(submodel.headnodes[0]);
        for (const int head : {submodel.headnodes[1], submodel.headnodes[2]}) {
            if (head == 0 && map.clipnodes.empty())
                continue; // built without collision, as a map that is only shown may be
            Require(head < std::ssize(map.clipnodes), "bad head clipnode");
            clipnodes.CheckFrom(head);
        }
    }
}

// A step moved up would check its numbers against an array that is still empty, or take pointers
// into one that still grows. CheckTrees waits for the submodels, which name the heads, and has to
// come before the parents are linked.
template <typename Version>
void LoadLumps(MapArrays& map, const MapFile& file)
{
    LoadMesh<Version>(map, file);
    map.textures = Mod_LoadTextures(file.Lump(LUMP_TEXTURES));
    Mod_LoadLighting(map, file);
    LoadPlanes(map, file);
    Mod_LoadTexinfoLump(map, file);
    LoadFaces<Version>(map, file);
    LoadMarksurfaces<Version>(map, file);
    LoadLeafs<Version>(map, file);
    LoadNodes<Version>(map, file);
    LoadClipnodes<Version>(map, file);
    map.entitytext = AsText(file.Lump(LUMP_ENTITIES));
    LoadSubmodels(map, file);
    CheckTrees(map);
    Mod_LinkNodeParents(map.nodes.front());
}

// Measures from the origin, not from the middle of the box. Mins (-3, -1, 0) and maxs (1, 4, 12)
// give the corner (3, 4, 12) and a radius of 13.
float RadiusOfBox(Vec3 mins, Vec3 maxs)
{
    Vec3 corner;
    for (int axis = 0; axis < 3; axis++)
        corner[axis] = std::max(std::abs(mins[axis]), std::abs(maxs[axis]));
    return Length(corner);
}

// Hull 0 walks the copied nodes. Hulls 1 and 2 share the clipnodes and differ in head and box, and
// the last hull has no nodes at all. An empty array gives a last number of -1.
std::array<Hull, MAX_MAP_HULLS> HullsOf(const MapArrays& map, const Submodel& submodel)
{
    const MapPlane* planes = map.planes.data();
    const auto& heads = submodel.headnodes;
    const int last_node = std::ssize(map.nodes) - 1;
    const int last_clipnode = std::ssize(map.clipnodes) - 1;
    return {{
        {map.node_hull.data(), planes, heads[0], last_node},
        {map.clipnodes.data(), planes, heads[1], last_clipnode, HULL1_MINS, HULL1_MAXS},
        {map.clipnodes.data(), planes, heads[2], last_clipnode, HULL2_MINS, HULL2_MAXS},
        {nullptr, nullptr, heads[3], last_clipnode},
    }};
}

// Gives the model views of the map's arrays and copies none of them, so the map must stay in
// loaded_maps for as long as the model is used.
void FillModel(Model& model, MapArrays& map, const Submodel& submodel)
{
    const BrushModelData brush{
        .radius = RadiusOfBox(submodel.mins, submodel.maxs),
        .firstface = submodel.firstface,
        .numfaces = submodel.numfaces,
        .numleafs = submodel.numvisleafs,
        .hulls = HullsOf(map, submodel),
        .submodels = map.submodels,
        .planes = map.planes,
        .vertices = map.vertices,
        .edges = map.edges,
        .surfaceedges = map.surfaceedges,
        .texinfo = map.texinfo,
        .surfaces = map.surfaces,
        .nodes = map.nodes,
        .leafs = map.leafs,
        .textures = map.textures,
        .lighting = map.lighting,
        .rgblighting = map.rgblighting,
        .entitytext = UpToZero(map.entitytext),
    };
    // Replaces the whole record, so members not named here return to their defaults. The name is
    // copied into the new value before the assignment overwrites it.
    model = Model{brush, model.name, LoadState::Loaded, ModelType::Brush};
    model.numframes = 2; // the main and the alternate texture animation
    model.mins = submodel.mins;
    model.maxs = submodel.maxs;
}

} // namespace

void Mod_LoadBrushModel(Model& model, ByteSpan file)
{
    ByteReader reader(file);
    const auto version = reader.Read<int32_t>();
    if (version != Bsp29::VERSION && version != Bsp2::VERSION) {
        Sys_Error("Mod_LoadBrushModel: %s has wrong version number (%i should be %i or '2PSB')",
                  model.name.c_str(), version, Bsp29::VERSION);
    }

    // Added before loading, so that the arrays are filled in the place where they will stay.
    MapArrays& map = loaded_maps.emplace_back();
    const auto load = version == Bsp29::VERSION ? LoadLumps<Bsp29> : LoadLumps<Bsp2>;
    load(map, MapFile(model.name, reader));

    // The first submodel is the map itself. With three submodels, this record, "*1" and "*2" are
    // filled, all sharing one set of arrays.
    FillModel(model, map, map.submodels.front());
    for (size_t i = 1; i < map.submodels.size(); i++)
        FillModel(*Mod_ForName(COM_FormatTemp("*%zu", i)), map, map.submodels[i]);
}

// Frees the arrays behind every brush model, so no span into them may be used afterwards.
// Mod_ReleaseAll empties the records before it calls this.
void Mod_ReleaseMaps()
{
    loaded_maps.clear();
}
