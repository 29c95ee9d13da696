// The textures of a map: four mip levels of palette indices each, and their animation chains.
#pragma once

#include "core/bytes.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

constexpr int MIP_LEVELS = 4;
constexpr int MAX_TEXTURE_SIZE = 16384;

// A map's texture is a multiple of 16 wide and high, from 16 to MAX_TEXTURE_SIZE, and each of its
// levels lies wholly inside `pixels`.
struct MapTexture {
    std::string name;
    int width = 0;
    int height = 0;

    // In tenths of a second: the frame shows from animmin until before animmax of every animtotal.
    int animtotal = 0; // 0 when not animated
    int animmin = 0;
    int animmax = 0;
    const MapTexture* animnext = nullptr;
    const MapTexture* alternateanim = nullptr;

    std::array<uint32_t, MIP_LEVELS> mipoffsets{}; // into `pixels`
    Bytes pixels;

    const uint8_t* Mip(int level) const { return pixels.data() + mipoffsets[level]; }
};

// Stands in for every texture that a map lacks.
extern const MapTexture r_checkertexture;

// One entry for each slot of the lump; null for an empty slot. Throws BadData.
std::vector<std::unique_ptr<MapTexture>> Mod_LoadTextures(ByteSpan lump);
