// Alias model and sprite files.
#include "formats/model.h"

#include "formats/output.h"

#include <algorithm>

namespace formats {
namespace {

// Turns models and sprites held in memory into the bytes of their files, and builds a plain cube
// for callers that need a model. The alias writer first measures every pose, because the box
// around them fixes the scale and origin by which vertices and boxes are then packed into bytes.
// Its header carries the counts of the records that follow, so the order of the writes is the
// format. The sprite writer lays out its frames in a buffer of their own first, since its header
// needs their largest width and height.
constexpr int ALIAS_VERSION = 6;
constexpr int SPRITE_VERSION = 1;
constexpr int ON_SEAM = 0x20;

// Starts inside out, so the first vertex sets both ends of every axis; without vertices the box
// stays infinite. The radius is measured from the model's origin, not from the middle of the box.
struct Extent {
    Vec3 mins{INFINITY, INFINITY, INFINITY};
    Vec3 maxs{-INFINITY, -INFINITY, -INFINITY};
    float radius = 0;

    void Add(std::span<const Pose> poses)
    {
        for (const Pose& pose : poses) {
            for (const PoseVertex& vertex : pose.vertices) {
                radius = std::max(radius, Length(vertex.position));
                for (int axis = 0; axis < 3; axis++) {
                    mins[axis] = std::min(mins[axis], vertex.position[axis]);
                    maxs[axis] = std::max(maxs[axis], vertex.position[axis]);
                }
            }
        }
    }
};

struct Packing {
    Vec3 scale;
    Vec3 origin;

    void PutVertex(Bytes& file, PoseVertex vertex) const
    {
        // The position must lie in the box the packing was made from, or the quotient leaves the
        // range of a byte. With a box from -16 to 16 the scale is 32 / 255, so -16 becomes 0 and
        // 16 becomes 255. A flat axis has scale 0 and is written as 0 instead of being divided.
        const Vec3 offset = vertex.position - origin;
        for (int axis = 0; axis < 3; axis++)
            Put<uint8_t>(file, scale[axis] > 0 ? std::lround(offset[axis] / scale[axis]) : 0);
        file.push_back(vertex.normal);
    }

    // The corners go out as vertices with normal 0, four bytes each. The poses need at least one
    // vertex between them, as an infinite corner cannot be packed.
    void PutBox(Bytes& file, std::span<const Pose> poses) const
    {
        Extent extent;
        extent.Add(poses);
        PutVertex(file, {extent.mins});
        PutVertex(file, {extent.maxs});
    }
};

// A frame group of an alias model has its box between the count and the intervals.
template <typename Item>
void PutGroupHeader(Bytes& file, const Group<Item>& group, ByteSpan box = {})
{
    // The intervals, not the number of items, decide whether this is a group. For an item alone
    // the 0 is the whole header and the box is dropped.
    Put<int32_t>(file, !group.intervals.empty());
    if (group.intervals.empty())
        return;
    Put<int32_t>(file, group.items.size());
    PutBytes(file, box);
    for (const float interval : group.intervals)
        Append(file, interval);
}

// The renderer judges by this from what distance a model's triangles are only a few pixels large.
float MeanTriangleArea(const AliasModel& model)
{
    // The first pose stands for the whole model; at() throws if there is none.
    const std::vector<PoseVertex>& vertices = model.frames.at(0).items.at(0).vertices;
    float sum = 0;
    for (const Triangle& triangle : model.triangles) {
        const auto corner = [&](int i) { return vertices.at(triangle.vertices[i]).position; };
        // The cross product's length is the area of a parallelogram, twice that of the triangle.
        sum += Length(Cross(corner(1) - corner(0), corner(2) - corner(0))) / 2;
    }
    // The model needs at least one triangle, since their count is the divisor.
    return sum / model.triangles.size();
}

void PutFrame(Bytes& file, const Group<Pose>& frame, const Packing& packing)
{
    Bytes box;
    packing.PutBox(box, frame.items);
    PutGroupHeader(file, frame, box);
    for (const Pose& pose : frame.items) {
        // Each pose has its own box, even when it is alone and the group's box was dropped.
        packing.PutBox(file, {&pose, 1});
        PutName(file, pose.name, 16);
        for (const PoseVertex& vertex : pose.vertices)
            packing.PutVertex(file, vertex);
    }
}

} // namespace

Bytes WriteAliasModel(const AliasModel& model)
{
    Extent extent;
    for (const Group<Pose>& frame : model.frames)
        extent.Add(frame.items);
    // All frames share one packing. 256 byte values leave 255 steps between the lowest and the
    // highest position.
    const Packing packing{(extent.maxs - extent.mins) * (1 / 255.0f), extent.mins};
    // The header holds a single size, so the first skin speaks for the others.
    const Image& first_skin = model.skins.at(0).items.at(0);

    Bytes file;
    PutName(file, "KXPO", 4);
    Put<int32_t>(file, ALIAS_VERSION);
    Put<Vec3>(file, packing.scale, packing.origin);
    Put<float>(file, extent.radius, 0, 0, 0); // the eye is at the origin
    Put<int32_t>(file, model.skins.size(), first_skin.width, first_skin.height,
                 model.skin_points.size(), model.triangles.size(), model.frames.size(),
                 model.random_sync, model.flags);
    Put<float>(file, MeanTriangleArea(model));

    for (const Group<Image>& skin : model.skins) {
        PutGroupHeader(file, skin);
        for (const Image& image : skin.items)
            PutBytes(file, image.pixels);
    }
    for (const SkinPoint& point : model.skin_points)
        Put<int32_t>(file, point.on_seam ? ON_SEAM : 0, point.s, point.t);
    // The file wants the facing before the corners, the reverse of the struct's order.
    for (const auto& [vertices, faces_front] : model.triangles)
        Put<int32_t>(file, faces_front, vertices[0], vertices[1], vertices[2]);
    for (const Group<Pose>& frame : model.frames)
        PutFrame(file, frame, packing);
    return file;
}

AliasModel CubeModel(float half_size, uint8_t color)
{
    // Bits 0, 1 and 2 of a corner's number say whether x, y and z are positive.
    constexpr int SIDES[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                 {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    AliasModel model;
    Pose pose{"cube"};
    for (int corner = 0; corner < 8; corner++) {
        // The argument is the bit's value, not its position. Corner 5 is 1 + 4, so x and z are
        // positive and y is negative.
        const auto along = [&](int bit) { return corner & bit ? half_size : -half_size; };
        pose.vertices.push_back({{along(1), along(2), along(4)}});
        // Corners that differ only in z share a spot on the skin, which does not show on a skin of
        // one colour.
        model.skin_points.push_back({corner & 1 ? 7 : 0, corner & 2 ? 7 : 0});
    }
    for (const auto& side : SIDES) {
        // Both halves start at the side's first corner and go round in the same direction, which
        // keeps them clockwise.
        model.triangles.push_back({{side[0], side[1], side[2]}});
        model.triangles.push_back({{side[0], side[2], side[3]}});
    }
    model.skins.emplace_back(Image(8, 8, color));
    model.frames.emplace_back(pose);
    return model;
}

// Odd sizes round toward zero: an image of 5 by 5 gets left -2 and up 2.
SpriteImage Centered(const Image& image)
{
    return {image, -image.width / 2, image.height / 2};
}

Bytes WriteSprite(const Sprite& sprite)
{
    Bytes frames;
    int width = 0, height = 0;
    for (const Group<SpriteImage>& frame : sprite.frames) {
        PutGroupHeader(frames, frame);
        for (const auto& [image, left, up] : frame.items) {
            Put<int32_t>(frames, left, up);
            PutBytes(frames, WritePicture(image));
            // The two maxima may come from different images, so the header's size can exceed every
            // single frame.
            width = std::max(width, image.width);
            height = std::max(height, image.height);
        }
    }

    Bytes file;
    PutName(file, "KXSP", 4);
    Put<int32_t>(file, SPRITE_VERSION, sprite.type);
    // Half the diagonal of that size: 30 by 40 gives 50 / 2 = 25.
    Put<float>(file, std::hypot(width, height) / 2);
    Put<int32_t>(file, width, height, sprite.frames.size());
    Put<float>(file, sprite.beam_length);
    Put<int32_t>(file, sprite.random_sync);
    PutBytes(file, frames);
    return file;
}

} // namespace formats
