// A workshop for alias models. Everything is turned on a lathe, piece by piece; a model is a
// function that places its pieces for one pose, and its skin is laid out and painted from what they
// are made of.
#pragma once

#include "formats/model.h"
#include "formats/palette.h"

#include <optional>
#include <variant>

namespace sample::models {

// A place to build at: +x is forward, +y left and +z up. Each operation acts in the joint's own
// axes.
struct Joint {
    Vec3 origin;
    Vec3 x{1, 0, 0};
    Vec3 y{0, 1, 0};
    Vec3 z{0, 0, 1};

    Vec3 Direction(Vec3 local) const { return x * local.x + y * local.y + z * local.z; }
    Vec3 Point(Vec3 local) const { return origin + Direction(local); }

    Joint Move(Vec3 offset) const { return {Point(offset), x, y, z}; }
    Joint Scale(Vec3 by) const { return {origin, x * by.x, y * by.y, z * by.z}; }
    Joint Scale(float by) const { return Scale({by, by, by}); }

    // In degrees.
    Joint Pitch(float angle) const; // tips +z forward
    Joint Yaw(float angle) const;   // to the left
    Joint Roll(float angle) const;  // tips +z to the right
};

// The joint at `from` whose +z reaches `to` at height 1.
Joint Between(Vec3 from, Vec3 to);

// Where the knee or elbow of a limb of two equal bones lies, when it bends towards `hint`.
Vec3 Bend(Vec3 root, Vec3 end, float bone_length, Vec3 hint);

enum class Finish { Cloth, Ribbed, Wood, Stone, Metal, Riveted, Vented };

struct Material {
    std::variant<formats::Ramp, formats::Glow> color;
    float brightness = 0.6f;
    Finish finish = Finish::Metal;
};

// One circle of a piece's profile. A material holds for the band that ends here and those after it;
// the first ring must have one.
struct Ring {
    float height;
    float radius; // to the middle of a side
    std::optional<Material> material;
};

struct Piece {
    Joint joint; // the profile runs up its +z
    int sides;   // six or fewer are painted as flat facets
    std::vector<Ring> rings;
};

struct Mesh {
    std::vector<Piece> pieces;

    void Lathe(const Joint& joint, int sides, std::vector<Ring> rings);
    void Ball(const Joint& centre, float radius, Material material, int sides = 8);
    void Box(const Joint& centre, Vec3 half_size, Material material);
    void Rod(Vec3 from, Vec3 to, float radius, Material material,
             int sides = 4); // open at both ends
};

struct ModelOptions {
    float texels_per_unit = 3;
    int flags = 0;
    float seconds_per_pose = 0; // when set, the poses form one frame that plays by itself
};

// Every pose has the same pieces. Light and shade are painted on as they fall in the first.
Bytes BuildModel(const std::vector<Mesh>& poses, ModelOptions options = {});

} // namespace sample::models
