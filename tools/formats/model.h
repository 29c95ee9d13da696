// Alias models and sprites.
#pragma once

#include "core/math.h"
#include "formats/image.h"

#include <string>

namespace formats {

// A skin or a frame: one item alone, or several that the engine steps through by time.
template <typename Item>
struct Group {
    std::vector<Item> items;
    std::vector<float> intervals; // the second at which each item ends; none for an item alone

    Group(Item item) : items{std::move(item)} {}
    Group(std::vector<Item> sequence, float seconds_each) : items(std::move(sequence))
    {
        for (size_t count = 1; count <= items.size(); count++)
            intervals.push_back(count * seconds_each);
    }
};

struct SkinPoint {
    int s = 0;
    int t = 0;
    bool on_seam = false; // back triangles take it half a skin further right
};

struct Triangle {
    std::array<int, 3> vertices{}; // clockwise, seen from outside
    bool faces_front = true;
};

struct PoseVertex {
    Vec3 position;
    uint8_t normal = 0; // index into the engine's table of normals
};

struct Pose {
    std::string name;
    std::vector<PoseVertex> vertices; // one for each skin point
};

// Positions are packed into 256 steps across the box that holds all poses.
struct AliasModel {
    std::vector<Group<Image>> skins; // all of one size, whose width is a multiple of 4
    std::vector<SkinPoint> skin_points;
    std::vector<Triangle> triangles;
    std::vector<Group<Pose>> frames;
    int flags = 0;
    bool random_sync = false;
};

Bytes WriteAliasModel(const AliasModel& model);

// A cube about the origin, of one colour and with one frame.
AliasModel CubeModel(float half_size = 16, uint8_t color = 10);

struct SpriteImage {
    Image image;
    int left = 0; // the top left corner, measured right and up from the entity's origin
    int up = 0;
};

enum class SpriteType { ParallelUpright, FacingUpright, Parallel, Oriented, ParallelOriented };

struct Sprite {
    std::vector<Group<SpriteImage>> frames;
    SpriteType type = SpriteType::Parallel;
    float beam_length = 0;
    bool random_sync = false;
};

SpriteImage Centered(const Image& image);
Bytes WriteSprite(const Sprite& sprite);

} // namespace formats
