// Alias models: triangle meshes that are animated pose by pose and wrapped in an 8-bit skin.
//
// A loaded one has at least one skin, vertex, triangle and frame. Every skin is complete, every
// pose has every vertex inside its frame's box, and triangles name only vertices that exist.
#pragma once

#include "models/animation.h"

#include <array>
#include <string>
#include <vector>

struct Model;

constexpr int MAX_SKIN_SIZE = 8192;

struct PackedVertex {
    std::array<uint8_t, 3> position{}; // times the model's scale, plus its scale origin
    uint8_t normal = 0;                // any byte, though the table of normals is shorter
};

// Coordinates may lie outside the skin, by no more than its own size.
struct SkinVertex {
    bool onseam = false; // triangles of the back half find it half a skin further right
    int32_t s = 0;       // 16.16 texels
    int32_t t = 0;
};

struct AliasTriangle {
    int32_t facesfront = 0;
    std::array<int32_t, 3> vertices{};
};

using AliasPose = std::vector<PackedVertex>;

struct AliasFrame {
    std::string name; // of a group: its last pose's
    PackedVertex mins;
    PackedVertex maxs;
    Animation<AliasPose> poses;
};

struct AliasModelData {
    Vec3 scale;
    Vec3 scaleorigin;
    float size = 0; // a measure of its triangles, for choosing how to draw them
    int skinwidth = 0;
    int skinheight = 0;
    std::vector<Animation<Bytes>> skins;
    std::vector<SkinVertex> skinvertices;
    std::vector<AliasTriangle> triangles;
    std::vector<AliasFrame> frames;
};

// For the model cache. Throws BadData.
void Mod_LoadAliasModel(Model& model, ByteSpan file);
