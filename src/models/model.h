// The model cache: every map, brush submodel, alias model and sprite that the run has named.
//
// A record never moves and is never removed, so everybody keeps plain pointers. Mod_ReleaseAll
// empties the brush and sprite records, and any record may then be taken over for another name.
#pragma once

#include "models/alias_model.h"
#include "models/map.h"
#include "models/sprite_model.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>

enum class LoadState { Loaded, NeedsLoading, Unreferenced };
enum class ModelType { Brush, Sprite, Alias };

// The trails and other effects that an alias model asks of the client.
enum ModelFlags {
    MODEL_ROCKET = 0x01,
    MODEL_GRENADE = 0x02,
    MODEL_GIB = 0x04,
    MODEL_ROTATE = 0x08,
    MODEL_TRACER = 0x10,
    MODEL_ZOMBIE_GIB = 0x20,
    MODEL_TRACER2 = 0x40,
    MODEL_TRACER3 = 0x80,
};

constexpr int SYNC_RANDOM = 1; // each entity animates from a time base of its own

// The brush side of a model; empty for the other types. A map and its submodels share all arrays.
// A submodel need not come from the world's file, so its numbers count only in its own arrays.
struct BrushModelData {
    float radius = 0;
    int firstface = 0;
    int numfaces = 0;
    int numleafs = 0; // those that visibility covers, leafs 1 to numleafs; less than leafs.size()
    std::array<Hull, MAX_MAP_HULLS> hulls;

    std::span<const Submodel> submodels;
    std::span<const MapPlane> planes;
    std::span<const MapVertex> vertices;
    std::span<MapEdge> edges;
    std::span<const int32_t> surfaceedges; // edge numbers; a negative one is walked backwards
    std::span<const MapTexinfo> texinfo;
    std::span<MapSurface> surfaces;
    std::span<MapNode> nodes;
    std::span<MapLeaf> leafs;
    std::span<const std::unique_ptr<MapTexture>> textures; // may be null
    ByteSpan lighting;                                     // empty when the map is unlit
    ByteSpan rgblighting;                                  // empty without coloured light
    std::string_view entitytext;                           // followed by a zero byte, unless empty
};

struct Model : BrushModelData {
    std::string name; // a file, or "*N" for a submodel of the map that was loaded last
    LoadState loadstate = LoadState::NeedsLoading;
    ModelType type = ModelType::Brush;
    int numframes = 0;
    int sync = 0;
    int flags = 0;
    Vec3 mins;
    Vec3 maxs;
    std::unique_ptr<const AliasModelData> alias;
    std::unique_ptr<const SpriteModelData> sprite;
};

inline std::deque<Model> mod_list;

// Finds or makes the record; never null. It does not load.
Model* Mod_ForName(std::string_view name);

// Loads the record if it needs it, and returns it. A missing file gives null, or is fatal with
// `crash`. A damaged file is always fatal.
Model* Mod_LoadModel(Model& model, bool crash);

// Finds the record and loads it, as those two do.
Model* Mod_LoadByName(std::string_view name, bool crash);

// Frees all maps and sprites, and marks every record unreferenced. Alias models keep their data.
void Mod_ReleaseAll();

void Mod_Mcache_f();

MapLeaf* Mod_PointInLeaf(Vec3 point, const Model* model);

// A visibility row has bit i set when leaf i + 1 may be seen. It has at least this many bytes: a
// bit for each of the model's `leafs`, even past numleafs, and enough to be read in 32-bit words.
size_t Mod_VisRowSize(const Model& model);

// Both rows are valid until the next call of either.
ByteSpan Mod_LeafVisRow(const MapLeaf& leaf, const Model& model);
ByteSpan Mod_ExpandVisRow(ByteSpan compressed, const Model& model);

// A leaf's bit in those rows; -1 for the outside, which has none.
inline int Mod_LeafNumber(const MapLeaf& leaf, const Model& model)
{
    return static_cast<int>(&leaf - model.leafs.data()) - 1;
}

inline bool Mod_RowHasLeaf(ByteSpan row, int number)
{
    return (row[number >> 3] >> (number & 7) & 1) != 0;
}
