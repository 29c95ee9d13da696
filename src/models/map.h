// The records of a loaded map, shared by collision, rendering and sound.
//
// The loader checks everything below, so that their loops need not:
//  - Every pointer, span and number that one record holds for another is in range, but for the
//    vertices of an edge that no surface edge names.
//  - There is at least one node and one leaf. A leaf's contents are negative.
//  - From the first node and from every head node, nodes and clipnodes have no cycle, are at most
//    MAX_TREE_DEPTH deep, and can be walked whole in time proportional to their number.
//  - Vertices, planes, texture axes and boxes are finite, though they may be huge, and a normal
//    need not have unit length or agree with its plane's type.
// It does not check geometry: a face may have no edges, or be open, concave or off its plane.
#pragma once

#include "core/math.h"
#include "models/texture.h"

#include <array>
#include <span>
#include <vector>

struct Efrag;
struct SurfaceCacheBlock;

constexpr int MAX_TREE_DEPTH = 2048;
constexpr int MAX_MAP_HULLS = 4;
constexpr int MAX_SURFACE_STYLES = 4;
constexpr int NO_STYLE = 255; // ends a surface's styles
constexpr int NUM_AMBIENTS = 4;
constexpr int LIGHT_SAMPLE_SPACING = 16; // texels
constexpr int MAX_TEXTURE_COORDINATE = 1 << 28;

// What fills a leaf. A map may use other negative values as well.
constexpr int CONTENTS_EMPTY = -1;
constexpr int CONTENTS_SOLID = -2;
constexpr int CONTENTS_WATER = -3;
constexpr int CONTENTS_SLIME = -4;
constexpr int CONTENTS_LAVA = -5;
constexpr int CONTENTS_SKY = -6;
constexpr int CONTENTS_CURRENT_FIRST = -9; // moving water, down to the next one
constexpr int CONTENTS_CURRENT_LAST = -14;

enum SurfaceFlags {
    SURFACE_BACK = 0x02, // faces the back of its plane
    SURFACE_SKY = 0x04,
    SURFACE_TURBULENT = 0x10,
    SURFACE_TILED = 0x20,      // sky or turbulent
    SURFACE_BACKGROUND = 0x40, // only the renderer sets this one and the next
    SURFACE_SKYBOX = 0x80,
};

struct MapVertex {
    Vec3 position;
};

struct MapEdge {
    std::array<uint32_t, 2> vertices{};
    uint32_t cacheoffset = 0; // the renderer's
};

struct TextureAxis {
    Vec3 direction;
    float offset = 0;

    float TexelAt(Vec3 point) const { return Dot(point, direction) + offset; }
};

struct MapTexinfo {
    std::array<TextureAxis, 2> axes; // s and t
    float mipscale = 1;
    const MapTexture* texture = nullptr; // never null in a map
    int flags = 0;
};

struct MapSurface {
    const MapPlane* plane = nullptr;
    const MapTexinfo* texinfo = nullptr;
    int flags = 0;
    int firstedge = 0; // into the model's surfaceedges
    int numedges = 0;

    // Multiples of 16 that stay within MAX_TEXTURE_COORDINATE of 0 on both sides. An extent may be
    // 0, and their product may need 64 bits.
    std::array<int, 2> texmins{};
    std::array<int, 2> extents{};

    // Unless null, the samples hold a whole light map for each style before the first NO_STYLE. A
    // style may be any byte.
    std::array<uint8_t, MAX_SURFACE_STYLES> styles{};
    const uint8_t* samples = nullptr;
    const uint8_t* rgbsamples = nullptr; // three bytes for each sample

    // The renderer's.
    int visframe = 0;
    int lightframe = 0;
    std::vector<uint32_t> lightbits; // one bit for each dynamic light
    std::array<SurfaceCacheBlock*, MIP_LEVELS> cache{};

    // The light map's width for axis 0, and its height for axis 1.
    int SamplesAlong(int axis) const { return extents[axis] / LIGHT_SAMPLE_SPACING + 1; }
};

struct MapNode;
struct MapLeaf;

// What nodes and leafs have in common; the sign of `contents` tells which one it is.
struct MapCell {
    int contents = 0;              // 0 for a node
    int visframe = 0;              // the renderer's
    std::array<float, 6> bounds{}; // mins, then maxs; meaningless for a solid leaf
    MapNode* parent = nullptr;     // null at the first node, and outside its tree

    bool IsLeaf() const { return contents < 0; }
    MapNode& AsNode();
    MapLeaf& AsLeaf();
    const MapNode& AsNode() const;
    const MapLeaf& AsLeaf() const;
};

struct MapNode : MapCell {
    const MapPlane* plane = nullptr;
    std::array<MapCell*, 2> children{}; // front, back
    uint32_t firstsurface = 0;          // into the surfaces of the node's own model
    uint32_t numsurfaces = 0;
};

struct MapLeaf : MapCell {
    ByteSpan visrow; // compressed, up to the end of the map's visibility; empty when it has none
    std::span<MapSurface* const> marksurfaces;
    std::array<uint8_t, NUM_AMBIENTS> ambientlevels{};

    // The renderer's.
    Efrag* fragments = nullptr;
    int key = 0;
};

inline MapNode& MapCell::AsNode()
{
    return static_cast<MapNode&>(*this);
}

inline MapLeaf& MapCell::AsLeaf()
{
    return static_cast<MapLeaf&>(*this);
}

inline const MapNode& MapCell::AsNode() const
{
    return static_cast<const MapNode&>(*this);
}

inline const MapLeaf& MapCell::AsLeaf() const
{
    return static_cast<const MapLeaf&>(*this);
}

struct MapClipnode {
    int plane = 0;
    std::array<int, 2> children{}; // front, back: a clipnode, or contents when negative
};

// The space in which a box of one size can be traced as a point. Hull 0 mirrors the nodes, and its
// firstclipnode is always one of them. In hulls 1 and 2 it may also be contents, or 0 in a map that
// has no clipnodes, so a trace compares with lastclipnode. Hull 3 is empty.
struct Hull {
    const MapClipnode* clipnodes = nullptr;
    const MapPlane* planes = nullptr;
    int firstclipnode = 0;
    int lastclipnode = 0;
    Vec3 clipmins;
    Vec3 clipmaxs;
};

struct Submodel {
    Vec3 mins;
    Vec3 maxs;
    Vec3 origin;
    std::array<int32_t, MAX_MAP_HULLS> headnodes{};
    int32_t numvisleafs = 0;
    int32_t firstface = 0;
    int32_t numfaces = 0;
};
