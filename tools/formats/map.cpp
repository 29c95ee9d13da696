// Runs the map builder's stages for the world and each brush entity, and writes down the lumps.
#include "formats/map.h"

#include "formats/map_stages.h"
#include "formats/output.h"

#include <algorithm>
#include <set>
#include <utility>

namespace formats {
namespace {

// Builds a BSP file, version 29 or BSP2, and the coloured light that goes with it. MapWriter keeps
// a buffer and a record count for each lump, and records refer to one another by these counts, so
// the order of the calls decides the numbers. The world and each entity with brushes become a
// BrushModel, which AddModel turns into nodes, leaves, faces, light and clip hulls. All models
// share one plane table, written out when the last of them is done. The enumerators are also the
// order of the file's directory and must not be rearranged.
enum Lump {
    ENTITIES,
    PLANES,
    TEXTURES,
    VERTICES,
    VISIBILITY,
    NODES,
    TEXINFO,
    FACES,
    LIGHTING,
    CLIPNODES,
    LEAFS,
    MARK_SURFACES,
    EDGES,
    SURFACE_EDGES,
    MODELS,
    LUMP_COUNT
};

// Each model record names one clip hull per box, in this order, after the head of its drawing
// tree.
constexpr Bounds HULL_BOXES[] = {{{-16, -16, -24}, {16, 16, 32}}, {{-32, -32, -24}, {32, 32, 64}}};
constexpr uint8_t NO_STYLE = 255;
constexpr double EARSHOT = 512; // of water and wind

// The results are negative, so that in a clip node they cannot be mistaken for the number of
// another node. Any fill not listed counts as open.
int ContentsOf(Fill fill)
{
    switch (fill) {
    case Fill::Solid: return -2;
    case Fill::Water: return -3;
    case Fill::Slime: return -4;
    case Fill::Lava: return -5;
    default: return -1;
    }
}

// The tree must stay declared before the mesh: members are initialised in that order, and the mesh
// is built from the tree.
struct BrushModel {
    Tree tree;
    Mesh mesh;
    Bounds bounds;

    BrushModel(std::span<const Brush> brushes, Fill outside, PlaneTable& planes)
        : tree(BuildTree(CarveFaces(brushes, outside, planes), outside, planes)),
          mesh(BuildMesh(tree))
    {
        // Without a surface the bounds would stay infinite, and no sensible record could be
        // written.
        if (mesh.surfaces.empty())
            throw std::logic_error("a model of the map has no faces");
        for (const Vec3 vertex : mesh.vertices)
            bounds.Add(Widen(vertex));
        MeasureCells(tree, bounds.Grown(1));
    }
};

// The surfaces that look into each leaf, by node.
std::vector<std::set<int>> MarkSurfaces(const BrushModel& model)
{
    std::vector<std::set<int>> marks(model.tree.size());
    for (int index = 0; index < std::ssize(model.mesh.surfaces); index++) {
        const Surface& surface = model.mesh.surfaces[index];
        // The descent starts on the side that the face looks into: child 0 in front of the plane,
        // child 1 behind it for a flipped face. The set takes a surface once even if several
        // pieces of it end in the same leaf.
        Descend(model.tree, model.tree[surface.node].children[surface.face.flipped],
                surface.face.polygon, false,
                [&](int leaf, const Polygon&) { marks[leaf].insert(index); });
    }
    return marks;
}

// What a leaf of the world sees and hears.
struct Surroundings {
    // -1 means that the leaf has no row of visibility. It stays so for leaf 0 and for the leaves
    // of entities.
    int row_offset = -1;
    std::array<uint8_t, 4> ambient{}; // water, wind, and two that the engine leaves silent
};

// Water and open sky are heard where they are in sight, the louder the nearer.
void Listen(const Bounds& leaf, const Face& face, Surroundings& surroundings)
{
    const Bounds source = BoundsOf(face.polygon);
    Point gap;
    // The gap along an axis is zero where the two boxes overlap.
    for (int axis = 0; axis < 3; axis++)
        gap[axis] = std::max(
            {0.0, source.mins[axis] - leaf.maxs[axis], leaf.mins[axis] - source.maxs[axis]});
    // Slot 0 is water and slot 1 is sky, picked by the bool.
    uint8_t& level = surroundings.ambient[face.IsSky()];
    // A gap of 128 gives 255 * (1 - 0.25), stored as 191. Beyond EARSHOT the result is negative
    // and the old level stays, so the loudest source wins.
    level = std::max<double>(level, 255 * (1 - Length(gap) / EARSHOT));
}

Bytes CompressRow(const std::vector<bool>& bits)
{
    Bytes row((bits.size() + 7) / 8), packed;
    for (size_t i = 0; i < bits.size(); i++)
        row[i / 8] |= bits[i] << i % 8;
    // A run of zero bytes becomes a zero and its length: 5 0 0 0 1 is packed as 5 0 3 1. While a
    // run goes on, the last packed byte is its length; at 255 a new pair begins.
    for (size_t i = 0; i < row.size(); i++) {
        if (row[i] != 0)
            packed.push_back(row[i]);
        else if (i > 0 && row[i - 1] == 0 && packed.back() < 255)
            packed.back()++;
        else
            Put<uint8_t>(packed, 0, 1);
    }
    return packed;
}

std::string EntityText(const Map& map)
{
    std::string text;
    const auto add = [&](const Keys& first, const Keys& rest) {
        text += "{\n";
        for (const Keys* keys : {&first, &rest}) {
            for (const auto& [key, value] : *keys)
                text.append("\"").append(key).append("\" \"").append(value).append("\"\n");
        }
        text += "}\n";
    };
    add({{"classname", "worldspawn"}}, map.keys);
    int models = 0;
    for (const MapEntity& entity : map.entities) {
        Keys keys{{"classname", entity.classname}};
        if (entity.origin != Vec3{})
            keys.emplace_back("origin", KeyText(entity.origin));
        // Models are numbered from 1 in the order of the entities with brushes. Write adds them in
        // the same order after the world, which is model 0, and the two loops must agree.
        if (!entity.brushes.empty())
            keys.emplace_back("model", '*' + std::to_string(++models));
        add(keys, entity.keys);
    }
    return text;
}

class MapWriter {
public:
    MapWriter(const Map& map, MapVersion version)
        : map_(map), wide_(version == MapVersion::Bsp2), textures_(CompleteTextures(map)),
          world_(map.brushes, Fill::Solid, planes_)
    {
    }

    MapFiles Write()
    {
        AddLeaf({}, {}, {});             // leaf 0 stands for everything solid
        PutIndices(Record(EDGES), 0, 0); // edge 0 could not be named backwards
        AddModel(world_, map_.brushes, Fill::Solid, {});
        for (const MapEntity& entity : map_.entities) {
            if (!entity.brushes.empty())
                AddModel({entity.brushes, Fill::Air, planes_}, entity.brushes, Fill::Air,
                         Widen(entity.origin));
        }
        // Waits until all models are in, because their trees and hulls may still add planes.
        for (const Plane& plane : planes_.All()) {
            const int axis = MajorAxis(plane.normal);
            Put<float>(lumps_[PLANES], plane.normal.x, plane.normal.y, plane.normal.z, plane.dist);
            // Types 0 to 2 promise a normal exactly along the positive axis; 3 to 5 only name the
            // largest component. So (0, 0, 1) has type 2 and (0.6, 0, 0.8) type 5.
            Put<int32_t>(lumps_[PLANES], plane.normal[axis] == 1 ? axis : 3 + axis);
        }
        lumps_[TEXTURES] = TextureLump(textures_);
        PutBytes(lumps_[ENTITIES], AsBytes(EntityText(map_)));
        lumps_[ENTITIES].push_back(0);
        return {Assemble(), WriteLit(colored_light_)};
    }

private:
    // Counts a record, which the caller appends.
    Bytes& Record(Lump lump)
    {
        // Once this has run, the record in hand has the number count - 1. Callers that need its
        // number read the count before, or subtract one.
        counts_[lump]++;
        return lumps_[lump];
    }

    // The two versions differ only in the width of these fields and of bounds.
    template <typename Narrow = uint16_t>
    void PutIndices(Bytes& lump, auto... values) const
    {
        // In the narrow version a value that does not fit stops the build instead of being cut
        // short to a wrong index.
        if (wide_)
            Put<int32_t>(lump, values...);
        else if ((std::in_range<Narrow>(values) && ...))
            Put<Narrow>(lump, values...);
        else
            throw std::logic_error("the map is too large for version 29");
    }

    void PutBounds(Bytes& lump, const Bounds& exact) const
    {
        // An empty box has infinite limits, which no integer field can hold, so it is written as
        // zeros.
        const Bounds box = exact.IsEmpty() ? Bounds{{}, {}} : exact.Grown(1);
        for (const Point p : {box.mins, box.maxs}) {
            if (wide_)
                Append(lump, Narrow(p));
            else
                PutIndices<int16_t>(lump, std::lround(p.x), std::lround(p.y), std::lround(p.z));
        }
    }

    void AddModel(const BrushModel& model, std::span<const Brush> brushes, Fill outside,
                  Point origin)
    {
        // Taken before anything is added, as the calls below raise both counts. Leaf 0 is already
        // there, so it is not among the world's leaves.
        const int first_face = counts_[FACES], first_leaf = counts_[LEAFS];
        // The record is filled in pieces while other lumps grow. The reference stays good because
        // the lumps are elements of a fixed array.
        Bytes& record = Record(MODELS);
        Put<Vec3>(record, Narrow(model.bounds.mins), Narrow(model.bounds.maxs), Vec3{});
        // The head is the next node to be numbered, so it has to be written before the tree is
        // added.
        Put<int32_t>(record, counts_[NODES]);
        // Must come before AddMesh: nodes and mark surfaces count from the number of faces before
        // this model's own are added.
        AddTree(model);
        AddMesh(model.mesh, origin);
        for (const Bounds& box : HULL_BOXES) {
            Put<int32_t>(record, counts_[CLIPNODES]);
            AddHull(BuildHull(brushes, outside, box, planes_));
        }
        Put<int32_t>(record, 0, counts_[LEAFS] - first_leaf, first_face,
                     model.mesh.surfaces.size());
    }

    void AddHull(const Tree& tree)
    {
        std::vector<int> references;
        // All nodes are numbered before any is written, since a node may refer to children that
        // come later in the tree. Leaves take no number and are replaced by their contents.
        for (const Node& node : tree)
            references.push_back(node.IsLeaf() ? ContentsOf(node.fill) : counts_[CLIPNODES]++);
        for (const Node& node : tree) {
            if (node.IsLeaf())
                continue;
            Put<int32_t>(lumps_[CLIPNODES], node.plane_number);
            PutIndices<int16_t>(lumps_[CLIPNODES], references[node.children[0]],
                                references[node.children[1]]);
        }
    }

    void AddTree(const BrushModel& model)
    {
        const Tree& tree = model.tree;
        const std::vector<std::set<int>> marks = MarkSurfaces(model);
        // Only the world has visibility. Its rows have to exist before the leaves that hold their
        // offsets are written.
        const std::vector<Surroundings> surroundings =
            &model == &world_ ? AddVisibility(marks) : std::vector<Surroundings>(tree.size());
        // Solid leaves keep the -1, which is the reference to leaf 0.
        std::vector<int> references(tree.size(), -1), surface_counts(tree.size());
        for (size_t index = 0; index < tree.size(); index++) {
            if (!tree[index].IsLeaf())
                references[index] = counts_[NODES]++;
            else if (tree[index].IsOpenLeaf())
                references[index] = -1 - AddLeaf(tree[index], marks[index], surroundings[index]);
        }
        for (const Surface& surface : model.mesh.surfaces)
            surface_counts[surface.node]++;

        // A node names its faces by the first and their number. This works only if the mesh lists
        // its surfaces in the order of their nodes, for AddMesh writes them as they come.
        int first_face = counts_[FACES];
        for (size_t index = 0; index < tree.size(); index++) {
            const Node& node = tree[index];
            if (node.IsLeaf())
                continue;
            Bytes& lump = lumps_[NODES];
            Put<int32_t>(lump, node.plane_number);
            PutIndices<int16_t>(lump, references[node.children[0]], references[node.children[1]]);
            PutBounds(lump, node.bounds);
            PutIndices(lump, first_face, surface_counts[index]);
            first_face += surface_counts[index];
        }
    }

    int AddLeaf(const Node& leaf, const std::set<int>& marks, const Surroundings& surroundings)
    {
        Bytes& lump = Record(LEAFS);
        Put<int32_t>(lump, ContentsOf(leaf.fill), surroundings.row_offset);
        PutBounds(lump, leaf.bounds);
        // The first mark is the present count, so this goes before the loop that adds the marks.
        PutIndices(lump, counts_[MARK_SURFACES], marks.size());
        PutBytes(lump, surroundings.ambient);
        for (const int surface : marks)
            PutIndices(Record(MARK_SURFACES), counts_[FACES] + surface);
        return counts_[LEAFS] - 1;
    }

    std::vector<Surroundings> AddVisibility(std::span<const std::set<int>> marks)
    {
        const Visibility visibility = FindVisibility(world_.tree);
        std::vector<int> leaves, row_offsets;
        std::vector<std::pair<int, const Face*>> sounds; // with their clusters
        for (int index = 0; index < std::ssize(world_.tree); index++) {
            if (!world_.tree[index].IsOpenLeaf())
                continue;
            // The same order in which AddTree numbers the open leaves, so bit i of a row stands
            // for leaf i + 1; leaf 0 has no bit.
            leaves.push_back(index);
            for (const int surface : marks[index]) {
                const Face& face = world_.mesh.surfaces[surface].face;
                if (face.IsSky() || face.back == Fill::Water || face.front == Fill::Water)
                    sounds.emplace_back(visibility.cluster_of[index], &face);
            }
        }
        // There is one row for each cluster, and the leaves of a cluster share its offset.
        for (const std::vector<bool>& sees : visibility.sees) {
            std::vector<bool> row(leaves.size());
            for (size_t i = 0; i < leaves.size(); i++)
                row[i] = sees[visibility.cluster_of[leaves[i]]];
            row_offsets.push_back(lumps_[VISIBILITY].size());
            PutBytes(lumps_[VISIBILITY], CompressRow(row));
        }

        std::vector<Surroundings> surroundings(world_.tree.size());
        for (const int leaf : leaves) {
            const int cluster = visibility.cluster_of[leaf];
            surroundings[leaf].row_offset = row_offsets[cluster];
            for (const auto& [source, face] : sounds) {
                // A leaf hears only sources in clusters that its own cluster sees. A face listed
                // more than once does no harm, because Listen keeps the maximum.
                if (visibility.sees[cluster][source])
                    Listen(world_.tree[leaf].bounds, *face, surroundings[leaf]);
            }
        }
        return surroundings;
    }

    void AddMesh(const Mesh& mesh, Point origin)
    {
        // The light passes through the world's tree for an entity's mesh too, with the entity's
        // origin given along.
        const std::vector<std::vector<LightMap>> light =
            TraceLight(map_, world_.tree, mesh, origin);
        for (size_t index = 0; index < mesh.surfaces.size(); index++) {
            const Surface& surface = mesh.surfaces[index];
            const std::vector<int>& corners = surface.corners;
            Bytes& lump = Record(FACES);
            // The flag is made an int because std::in_range does not accept a bool.
            PutIndices<int16_t>(lump, surface.face.plane, int{surface.face.flipped});
            // The face's edges are added further down, so the present count is the number of its
            // first one.
            Put<int32_t>(lump, counts_[SURFACE_EDGES]);
            PutIndices<int16_t>(lump, corners.size(), FindTexinfo(surface));
            AddLightMaps(lump, light[index]);
            for (size_t i = 0; i < corners.size(); i++)
                AddEdge(counts_[VERTICES] + corners[i],
                        counts_[VERTICES] + corners[(i + 1) % corners.size()]);
        }
        // The vertices come after the loop, so that their count stays the base for the corners of
        // all this mesh's faces.
        for (const Vec3 vertex : mesh.vertices)
            Append(Record(VERTICES), vertex);
    }

    // An edge serves two faces at most, one in each direction.
    void AddEdge(int from, int to)
    {
        // If a neighbour has run along this edge the other way, its number is used negated: 5 to 8
        // as edge 12, then 8 to 5 as -12. Extracting it leaves nothing for a third face, which
        // gets an edge of its own.
        if (const auto twin = unpaired_edges_.extract({to, from})) {
            Put<int32_t>(Record(SURFACE_EDGES), -twin.mapped());
            return;
        }
        unpaired_edges_.insert({{from, to}, counts_[EDGES]});
        // Read before the next line counts the new edge, so both uses of the count give the same
        // number.
        Put<int32_t>(Record(SURFACE_EDGES), counts_[EDGES]);
        PutIndices(Record(EDGES), from, to);
    }

    int FindTexinfo(const Surface& surface)
    {
        Bytes record;
        for (const int axis : {0, 1}) {
            Append(record, surface.projection.axes[axis]);
            Append(record, surface.projection.offsets[axis]);
        }
        const auto texture = textures_.find(surface.face.material->texture);
        // A texture's number is its position in the sorted map.
        Put<int32_t>(record, std::distance(textures_.begin(), texture), 0);
        // Surfaces with the same projection and texture have equal bytes and share one record.
        const auto [entry, is_new] = texinfo_.emplace(AsText(record), counts_[TEXINFO]);
        if (is_new)
            PutBytes(Record(TEXINFO), record);
        return entry->second;
    }

    void AddLightMaps(Bytes& face, std::span<const LightMap> maps)
    {
        for (size_t slot = 0; slot < 4; slot++)
            face.push_back(slot < maps.size() ? maps[slot].style : NO_STYLE);
        // The maps of all the face's styles follow one another from this offset; -1 means that
        // there are none.
        Put<int32_t>(face, maps.empty() ? -1 : std::ssize(lumps_[LIGHTING]));
        for (const LightMap& map : maps) {
            for (const Vec3 sample : map.samples) {
                // Too bright a colour is dimmed as a whole, which keeps its hue.
                const Vec3 color =
                    sample * (255 / std::max({255.0f, sample.x, sample.y, sample.z}));
                // Three bytes here go with one grey byte below, so a face's coloured samples begin
                // at three times its offset. A sample of (510, 255, 0) is halved and stored as
                // (255, 128, 0), with a grey of 128.
                Put<uint8_t>(colored_light_, std::lround(color.x), std::lround(color.y),
                             std::lround(color.z));
                Put<uint8_t>(lumps_[LIGHTING], std::lround((color.x + color.y + color.z) / 3));
            }
        }
    }

    Bytes Assemble() const
    {
        // With 15 lumps this is 124 bytes: the version, then an offset and a size for each lump.
        constexpr size_t HEADER_SIZE = 4 + 8 * LUMP_COUNT;
        Bytes file, data;
        if (wide_)
            PutName(file, "BSP2", 4);
        else
            Put<int32_t>(file, 29);
        for (const Bytes& lump : lumps_) {
            Put<int32_t>(file, HEADER_SIZE + data.size(), lump.size());
            PutBytes(data, lump);
            // Each lump starts at a multiple of four, while the directory keeps the size without
            // the padding: 10 bytes take up 12.
            data.resize((data.size() + 3) / 4 * 4);
        }
        PutBytes(file, data);
        return file;
    }

    const Map& map_;
    const bool wide_;
    std::map<std::string, Image> textures_;
    // Must stay declared before world_, whose construction already puts planes in the table.
    PlaneTable planes_;
    const BrushModel world_;
    std::array<Bytes, LUMP_COUNT> lumps_;
    std::array<int, LUMP_COUNT> counts_{};
    // Edges that one face has used so far, by their two vertices in that face's direction.
    std::map<std::pair<int, int>, int> unpaired_edges_;
    std::map<std::string, int> texinfo_; // by the bytes of the record
    Bytes colored_light_;
};

} // namespace

MapFiles BuildMap(const Map& map, MapVersion version)
{
    return MapWriter(map, version).Write();
}

Bytes WriteLit(ByteSpan samples)
{
    Bytes file;
    PutName(file, "VLIT", 4);
    // The version of the format. The samples follow at once, three bytes each, with no count.
    Put<int32_t>(file, 1);
    PutBytes(file, samples);
    return file;
}

} // namespace formats
