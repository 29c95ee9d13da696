// Sprite models: flat pictures that are placed in the world.
#pragma once

#include "models/animation.h"

#include <vector>

struct Model;

constexpr int MAX_SPRITE_SIZE = 16384;

// A file may hold any other value as well.
enum class SpriteType : int32_t {
    ParallelUpright,
    FacingUpright,
    Parallel,
    Oriented,
    ParallelOriented,
};

struct SpriteImage {
    int width = 0; // both from 0 to MAX_SPRITE_SIZE
    int height = 0;
    float up = 0; // the four edges, in world units from the origin
    float down = 0;
    float left = 0;
    float right = 0;
    Bytes pixels;
};

struct SpriteModelData {
    SpriteType type{};
    float beamlength = 0;
    std::vector<Animation<SpriteImage>> frames; // never empty
};

// For the model cache. Throws BadData.
void Mod_LoadSpriteModel(Model& model, ByteSpan file);
