// The layout of a map file. Its two versions differ only in the widths of some fields.
#pragma once

#include "models/map.h"

// Each value is an index into the table of FileLump entries that MapFile reads, so the order here
// is part of the file format. NUM_LUMPS must stay last, because it is the number of entries read.
enum MapLump {
    LUMP_ENTITIES,
    LUMP_PLANES,
    LUMP_TEXTURES,
    LUMP_VERTICES,
    LUMP_VISIBILITY,
    LUMP_NODES,
    LUMP_TEXINFO,
    LUMP_FACES,
    LUMP_LIGHTING,
    LUMP_CLIPNODES,
    LUMP_LEAFS,
    LUMP_MARKSURFACES,
    LUMP_EDGES,
    LUMP_SURFACEEDGES,
    LUMP_MODELS,
    NUM_LUMPS,
};

// Marks a face without light samples or a leaf without a visibility row. Zero could not serve,
// being a usable offset into either lump.
constexpr int32_t NO_OFFSET = -1;

// With a length of zero the offset is not looked at.
struct FileLump {
    int32_t offset;
    int32_t length;
};

// The type takes four bytes here; LoadPlanes narrows it to one and adds sign bits worked out from
// the normal.
struct FilePlane {
    Vec3 normal;
    float dist;
    int32_t type;
};

struct FileTexinfo {
    std::array<TextureAxis, 2> axes;
    int32_t texture;
    int32_t flags;
};

// Signed sets the width of most numbers and counts, Coordinate that of the box bounds. The members
// mirror the bytes of the file, so their order and width must not change; the asserts below catch
// a changed size.
template <typename Signed, typename Coordinate>
struct FileRecords {
    using Unsigned = std::make_unsigned_t<Signed>;
    using Edge = std::array<Unsigned, 2>;
    using Marksurface = Unsigned;

    struct Face {
        Signed plane;
        Signed side;
        int32_t firstedge;
        Signed numedges;
        Signed texinfo;
        std::array<uint8_t, MAX_SURFACE_STYLES> styles;
        int32_t lightoffset;
    };

    struct Leaf {
        int32_t contents;
        int32_t visoffset;
        std::array<Coordinate, 6> bounds;
        Unsigned firstmarksurface;
        Unsigned nummarksurfaces;
        std::array<uint8_t, NUM_AMBIENTS> ambientlevels;
    };

    struct Node {
        int32_t plane;
        std::array<Signed, 2> children; // a node, or -1 minus a leaf
        std::array<Coordinate, 6> bounds;
        Unsigned firstsurface;
        Unsigned numsurfaces;
    };

    struct Clipnode {
        int32_t plane;
        std::array<Signed, 2> children; // a clipnode, or contents
    };

    // A 16-bit map with more than 32767 nodes uses the lower negative values for them too.
    static int Child(Signed child, size_t count)
    {
        // With 40000 nodes, a stored -30000 reads as 35536 when unsigned, which is below the count
        // and so is a node. A stored -1 reads as 65535, is not below it, and stays -1.
        if constexpr (sizeof(Signed) == 2) {
            if (static_cast<Unsigned>(child) < count)
                return static_cast<Unsigned>(child);
        }
        return child;
    }
};

// Each version also gives the names under which its errors are reported.
constexpr const char* LUMP_STEP = "MOD_LoadBmodel";

struct Bsp29 : FileRecords<int16_t, int16_t> {
    static constexpr int32_t VERSION = 29;
    static constexpr const char* EDGE_STEP = LUMP_STEP;
    static constexpr const char* MARK_STEP = LUMP_STEP;
    // Used when a mark surface names a face that does not exist, while MARK_STEP reports a lump of
    // the wrong size.
    static constexpr const char* MARK_NUMBER_STEP = "Mod_ParseMarksurfaces";
    static constexpr const char* LEAF_STEP = LUMP_STEP;
    static constexpr const char* NODE_STEP = LUMP_STEP;
    static constexpr const char* CLIPNODE_STEP = LUMP_STEP;
};

struct Bsp2 : FileRecords<int32_t, float> {
    static constexpr int32_t VERSION = 0x32505342; // "BSP2"
    static constexpr const char* EDGE_STEP = "Mod_LoadBSP2Edges";
    static constexpr const char* MARK_STEP = "Mod_LoadBSP2Marksurfaces";
    static constexpr const char* MARK_NUMBER_STEP = MARK_STEP;
    static constexpr const char* LEAF_STEP = "Mod_LoadBSP2Leafs";
    static constexpr const char* NODE_STEP = "Mod_LoadBSP2Nodes";
    static constexpr const char* CLIPNODE_STEP = "Mod_LoadBSP2Clipnodes";
};

static_assert(sizeof(MapVertex) == 12 && sizeof(Submodel) == 64, "read as they are");
static_assert(sizeof(FilePlane) == 20 && sizeof(FileTexinfo) == 40);
static_assert(sizeof(Bsp29::Face) == 20 && sizeof(Bsp2::Face) == 28);
static_assert(sizeof(Bsp29::Leaf) == 28 && sizeof(Bsp2::Leaf) == 44);
static_assert(sizeof(Bsp29::Node) == 24 && sizeof(Bsp2::Node) == 44);
static_assert(sizeof(Bsp29::Clipnode) == 8 && sizeof(Bsp2::Clipnode) == 12);
