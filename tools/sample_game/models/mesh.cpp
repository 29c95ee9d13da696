// Turns pieces into triangles, and lays out and paints their skin.
#include "sample_game/models/mesh.h"

#include "renderer/normals.h"
#include "sample_game/noise.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace sample::models {
namespace {

using namespace formats;

// Builds an alias model from lathe-turned pieces, given once for each pose. BuildModel measures a
// patch of skin for each piece over all poses, packs the patches, paints them and adds triangles
// from the first pose, then turns each pose into vertices. Skin points and vertices are matched by
// order alone: piece by piece, ring by ring, corner by corner with the seam's twice, so
// AddTriangles and MakePose must walk them alike. The poses must therefore agree in pieces, rings
// and sides.
constexpr int MOST_FACETS = 6;
constexpr int SKIN_WIDTH = 256;

Vec3 Unit(Vec3 v)
{
    NormalizeVector(v);
    return v;
}

// Turns the first axis towards the second.
void Turn(Vec3& first, Vec3& second, float degrees)
{
    const float cosine = Wave(degrees / 360 + 0.25f), sine = Wave(degrees / 360);
    const Vec3 turned = first * cosine + second * sine;
    second = second * cosine - first * sine;
    first = turned;
}

// Corners are numbered round the piece so that a side, not a corner, faces +x.
Vec3 Outward(const Piece& piece, float corner)
{
    // With 4 sides, corners 0 and 1 lie at -45 and 45 degrees, so corner 0.5, the middle of the
    // first side, is at 0.
    const float angle = (corner - 0.5f) / piece.sides * TURN;
    return {std::cos(angle), std::sin(angle), 0};
}

Vec3 Corner(const Piece& piece, size_t ring, int corner)
{
    // The radius reaches the middle of a side, and corners lie farther out: with 4 sides and
    // radius 1, at 1 / cos 45° = 1.41, which is the point (1, 1). The modulo puts the seam's
    // second corner exactly on its first.
    const float reach = piece.rings[ring].radius / std::cos(TURN / 2 / piece.sides);
    return piece.joint.Point(Outward(piece, corner % piece.sides) * reach +
                             Vec3{0, 0, piece.rings[ring].height});
}

// Of the band that ends at `ring`.
Vec3 BandNormal(const Piece& piece, size_t ring, float corner)
{
    // No band ends at ring 0, so `ring` must be at least 1.
    const Ring &low = piece.rings[ring - 1], &high = piece.rings[ring];
    const Vec3 out = Outward(piece, corner);
    const Vec3 along = out * (high.radius - low.radius) + Vec3{0, 0, high.height - low.height};
    // Crosses two directions on the surface after the joint has acted on them, so the normal stays
    // square to the surface even when the joint is stretched unevenly. Where a profile runs back
    // down, the normal turns inwards.
    return Unit(Cross(piece.joint.Direction({-out.y, out.x, 0}), piece.joint.Direction(along)));
}

// `up` runs from 0 to 1 across the band. A gentle bend into the next band is rounded off.
Vec3 SurfaceNormal(const Piece& piece, size_t ring, float corner, float up)
{
    if (piece.sides <= MOST_FACETS)
        return BandNormal(piece, ring, std::floor(corner) + 0.5f);
    const Vec3 own = BandNormal(piece, ring, corner);
    const size_t nearer =
        std::clamp<size_t>(up < 0.5f ? ring - 1 : ring + 1, 1, piece.rings.size() - 1);
    const Vec3 other = BandNormal(piece, nearer, corner);
    // A dot product of 0.65 is a bend of about 49 degrees. The weight is 0 in mid-band and nears
    // 0.5 at the edge, where both bands arrive at the same average.
    return Dot(own, other) > 0.65f ? Unit(own + (other - own) * std::abs(up - 0.5f)) : own;
}

uint8_t NormalIndex(Vec3 normal)
{
    // The length of `normal` scales all products alike, so it need not be 1; MakePose passes a
    // plain sum.
    const auto alignment = [&](Vec3 entry) { return Dot(entry, normal); };
    return std::ranges::max_element(r_normaltable, {}, alignment) - r_normaltable.begin();
}

// A piece's rectangle of the skin: its sides run across, its rings down.
struct Patch {
    int left = 0;
    int top = 0;
    int side_width = 1;
    std::vector<int> rows; // of each ring, from the top

    int Height() const { return rows.back() + 1; }
};

// Large enough for the pose in which the piece is largest.
Patch MeasurePatch(const std::vector<Mesh>& poses, size_t index, float density)
{
    const Piece& first = poses[0].pieces[index];
    Patch patch{.rows = {0}};
    for (size_t ring = 1; ring < first.rings.size(); ring++) {
        int height = 1;
        for (const Mesh& pose : poses) {
            const Piece& piece = pose.pieces.at(index);
            const auto texels = [&](size_t other_ring, int corner) {
                return ToInt(Length(Corner(piece, other_ring, corner) - Corner(piece, ring, 0)) *
                             density) +
                       1;
            };
            height = std::max(height, texels(ring - 1, 0));
            // Measures both sides that meet at corner 0, since a stretched joint makes them
            // differ: a box 9 by 22 units has both lengths there, and the longer one counts.
            patch.side_width =
                std::max({patch.side_width, texels(ring, 1), texels(ring, first.sides - 1)});
        }
        patch.rows.push_back(patch.rows.back() + height);
    }
    // Leaves room for the extra column, so that a patch fits on a shelf: 4 sides get at most 255 /
    // 4 = 63 texels each, 253 in all.
    patch.side_width = std::min(patch.side_width, (SKIN_WIDTH - 1) / first.sides);
    return patch;
}

// Packs the patches onto shelves, tallest first, and returns the skin's height.
int PlacePatches(const Mesh& mesh, std::vector<Patch>& patches)
{
    std::vector<size_t> order(patches.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts indices and not the patches, as patch i must stay with piece i.
    std::ranges::stable_sort(order, std::greater(), [&](size_t i) { return patches[i].Height(); });

    // Starting at the full width makes the first patch open a shelf.
    int left = SKIN_WIDTH, top = 0, bottom = 0;
    for (const size_t i : order) {
        const int width = mesh.pieces[i].sides * patches[i].side_width + 1;
        if (left + width > SKIN_WIDTH) {
            left = 0;
            // The first patch on a shelf is its tallest, so its height does for the rest. If
            // patches 10 and 8 high are too wide to share, the second goes to top 10 and the skin
            // is 18 high.
            top = std::exchange(bottom, bottom + patches[i].Height());
        }
        patches[i].left = std::exchange(left, left + width);
        patches[i].top = top;
    }
    return bottom;
}

// A texel of a band, which is `height` texels high.
struct Texel {
    int x;
    int y;
    int height;
    int side_width;
    Vec3 normal;
};

// What a finish adds to the brightness.
float Pattern(Finish finish, const Texel& texel)
{
    const int across = texel.x % texel.side_width - texel.side_width / 2;
    const int up = texel.y - texel.height / 2;
    const float mottle = Noise(texel.x / 5.0f, texel.y / 5.0f) - 0.5f;
    switch (finish) {
    case Finish::Cloth: return 0.16f * (Noise(texel.x / 7.0f, texel.y / 2.0f) - 0.5f);
    case Finish::Ribbed: return texel.y % 3 == 0 ? -0.16f : texel.y % 3 == 1 ? 0.08f : 0;
    case Finish::Wood: return 0.22f * (Noise(texel.x / 1.5f, texel.y / 14.0f) - 0.5f);
    case Finish::Stone: return 0.25f * mottle;
    case Finish::Riveted:
        if (across >= -1 && across <= 0 && up >= -2 && up <= 0)
            return up == -2 ? -0.25f : 0.3f;
        break;
    case Finish::Vented:
        if (std::abs(across) <= texel.side_width / 5 && std::abs(up) <= texel.height / 3)
            return -0.45f;
        break;
    case Finish::Metal: break;
    }
    const bool edged = texel.height > 3;
    return 0.04f * mottle + (edged && texel.y == 0                  ? -0.14f
                             : edged && texel.y == texel.height - 1 ? 0.1f
                                                                    : 0);
}

// The engine's own shading is faint, so the shapes are brought out here: light from above, and on
// metal a glint that can be seen from the front and from behind.
uint8_t Color(const Material& material, const Texel& texel)
{
    const Vec3 normal = texel.normal;
    if (const Glow* glow = std::get_if<Glow>(&material.color)) {
        const float middle = Wave((texel.y + 0.5f) / texel.height / 2);
        const float facing = Dot(normal, {0.3f, 0.4f, 0.6f});
        return Shade(*glow, material.brightness + 0.3f * facing + 0.15f * (middle - 0.6f));
    }
    // A surface facing straight up gets 1.22 times the material's brightness, one facing straight
    // down 0.62 times.
    float brightness = material.brightness * (0.92f + 0.3f * normal.z + 0.08f * normal.y);
    // Rests on the order of Finish, where Metal, Riveted and Vented come last.
    if (material.finish >= Finish::Metal) {
        const Vec3 mirrored{std::abs(normal.x), normal.y, normal.z};
        brightness +=
            0.3f * std::pow(std::max(Dot(mirrored, Unit({0.3f, 0.6f, 0.7f})), 0.0f), 10.0f);
    }
    return Shade(std::get<Ramp>(material.color), brightness + Pattern(material.finish, texel));
}

void PaintPatch(Image& skin, const Piece& piece, const Patch& patch)
{
    // Throws if the first ring has no material. Ring 0 ends no band, so its material shows only if
    // ring 1 names none.
    Material material = piece.rings[0].material.value();
    for (size_t ring = 1; ring < piece.rings.size(); ring++) {
        material = piece.rings[ring].material.value_or(material);
        const int start = patch.rows[ring - 1], height = patch.rows[ring] - start;
        for (int row = 0; row <= height; row++) { // the extra row is the next band's, or a margin
            // Bands are painted in order, so the next one overwrites this repeated row with its
            // own first row; after the last band it stays as the margin.
            const int y = std::min(row, height - 1);
            for (int x = 0; x <= piece.sides * patch.side_width; x++) {
                const Vec3 normal =
                    SurfaceNormal(piece, ring, (x + 0.5f) / patch.side_width, (y + 0.5f) / height);
                skin.At(patch.left + x, patch.top + start + row) =
                    Color(material, {x, y, height, patch.side_width, normal});
            }
        }
    }
}

void AddTriangles(AliasModel& model, const Piece& piece, const Patch& patch)
{
    const int stride = piece.sides + 1; // the seam's corner comes twice
    for (size_t ring = 0; ring < piece.rings.size(); ring++) {
        for (int corner = 0; corner < stride; corner++) {
            const int here = static_cast<int>(model.skin_points.size());
            model.skin_points.push_back(
                {patch.left + corner * patch.side_width, patch.top + patch.rows[ring]});
            if (ring == 0 || corner == 0)
                continue;
            // A ring of radius 0 is a point, so a triangle with two corners on it would have no
            // area and is left out. A box, with radii 0, 1, 1 and 0, gets 4 + 8 + 4 = 16
            // triangles.
            if (piece.rings[ring].radius > 0)
                model.triangles.push_back({{here - stride - 1, here - 1, here}});
            if (piece.rings[ring - 1].radius > 0)
                model.triangles.push_back({{here - stride - 1, here, here - stride}});
        }
    }
}

Pose MakePose(const Mesh& mesh, size_t number)
{
    Pose pose{"pose" + std::to_string(number)};
    for (const Piece& piece : mesh.pieces) {
        const size_t last = piece.rings.size() - 1;
        for (size_t ring = 0; ring <= last; ring++) {
            for (int corner = 0; corner <= piece.sides; corner++) {
                // Adds the normals of the bands on both sides of the ring; at the first and last
                // ring the one band counts twice. A piece needs at least two rings.
                const Vec3 normal = BandNormal(piece, std::max<size_t>(ring, 1), corner) +
                                    BandNormal(piece, std::min(ring + 1, last), corner);
                pose.vertices.push_back({Corner(piece, ring, corner), NormalIndex(normal)});
            }
        }
    }
    return pose;
}

} // namespace

// A turn after an uneven Scale mixes axes of different lengths and skews the shape, so such a
// Scale belongs at the end of the chain.
Joint Joint::Pitch(float angle) const
{
    Joint turned = *this;
    Turn(turned.z, turned.x, angle);
    return turned;
}

Joint Joint::Yaw(float angle) const
{
    Joint turned = *this;
    Turn(turned.x, turned.y, angle);
    return turned;
}

Joint Joint::Roll(float angle) const
{
    Joint turned = *this;
    Turn(turned.y, turned.z, angle);
    return turned;
}

Joint Between(Vec3 from, Vec3 to)
{
    // Only z keeps this length, so ring heights are shares of the way. x and y are unit vectors,
    // so radii don't follow the scale of the joint that placed the ends. The ends must differ.
    const Vec3 axis = to - from;
    const Vec3 x = Unit(Cross({0.01f, 1, 0}, axis)); // askew, so that a rod may lie along y
    return {from, x, Unit(Cross(axis, x)), axis};
}

Vec3 Bend(Vec3 root, Vec3 end, float bone_length, Vec3 hint)
{
    const Vec3 half = (end - root) * 0.5f;
    // By Pythagoras: bones of 5 with ends 6 apart bulge by 4. If the ends are too far apart for
    // the bones, the bulge is 0 and the result lies midway.
    const float bulge = std::sqrt(std::max(bone_length * bone_length - Dot(half, half), 0.0f));
    // The double product is the part of `hint` square to the limb, so `hint` must not lie along
    // it.
    return root + half + Unit(Cross(Cross(half, hint), half)) * bulge;
}

void Mesh::Lathe(const Joint& joint, int sides, std::vector<Ring> rings)
{
    pieces.push_back({joint, sides, std::move(rings)});
}

void Mesh::Ball(const Joint& centre, float radius, Material material, int sides)
{
    // 8 sides give 4 bands, with rings every eighth of a turn from pole to pole. The poles have
    // radius 0, which closes the ball.
    const int bands = (sides + 1) / 2;
    std::vector<Ring> rings{{-radius, 0, material}};
    for (int band = 1; band < bands; band++) {
        const float turns = 0.5f * band / bands;
        rings.push_back({radius * Wave(turns - 0.25f), radius * Wave(turns)});
    }
    rings.push_back({radius, 0});
    Lathe(centre, sides, std::move(rings));
}

void Mesh::Box(const Joint& centre, Vec3 half_size, Material material)
{
    // The sides of a four-sided piece face along x and y, so this profile is a cube from -1 to 1,
    // which the joint stretches to size.
    Lathe(centre.Scale(half_size), 4, {{-1, 0, material}, {-1, 1}, {1, 1}, {1, 0}});
}

void Mesh::Rod(Vec3 from, Vec3 to, float radius, Material material, int sides)
{
    Lathe(Between(from, to), sides, {{0, radius, material}, {1, radius}});
}

Bytes BuildModel(const std::vector<Mesh>& poses, ModelOptions options)
{
    const Mesh& first = poses.at(0);
    std::vector<Patch> patches;
    // All patches must be measured before any is placed, because the tallest go first.
    for (size_t i = 0; i < first.pieces.size(); i++)
        patches.push_back(MeasurePatch(poses, i, options.texels_per_unit));
    Image skin(SKIN_WIDTH, PlacePatches(first, patches), Shade(Ramp::Brass, 0.3f));

    AliasModel model{.flags = options.flags, .random_sync = true};
    for (size_t i = 0; i < first.pieces.size(); i++) {
        PaintPatch(skin, first.pieces[i], patches[i]);
        AddTriangles(model, first.pieces[i], patches[i]);
    }
    model.skins.emplace_back(skin);

    std::vector<Pose> frames;
    frames.reserve(poses.size());
    for (const Mesh& pose : poses)
        frames.push_back(MakePose(pose, frames.size()));
    if (options.seconds_per_pose > 0)
        model.frames.emplace_back(frames, options.seconds_per_pose);
    else
        model.frames.assign(frames.begin(), frames.end());
    return WriteAliasModel(model);
}

} // namespace sample::models
