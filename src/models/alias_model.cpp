// Reads an alias model file: a header, then skins, skin vertices, triangles and frames.
#include "models/alias_model.h"

#include "models/model.h"

#include <algorithm>

namespace {

// Turns the bytes of an alias model into an AliasModelData owned by the model. The header is
// checked first, because its counts and skin size decide how much each later read takes. The
// sections are then read strictly in file order through one ByteReader, with no offsets to seek
// by. Skins and frames share a layout idea: a type word, then either one step or a group with its
// intervals. The model is filled in last.
constexpr int32_t VERSION = 6;
constexpr int32_t SINGLE = 0; // any other type is a group
constexpr int FRAME_NAME_LENGTH = 16;
constexpr float HALF_BOX = 16;
constexpr double SIZE_SCALE = 1.0 / 11;

// Read straight from the file, so field order and size are fixed: 21 four-byte values make the 84
// bytes asserted below.
struct FileHeader {
    std::array<char, 4> magic;
    int32_t version;
    Vec3 scale;
    Vec3 scaleorigin;
    float radius;
    Vec3 eye;
    int32_t numskins;
    int32_t skinwidth;
    int32_t skinheight;
    int32_t numvertices;
    int32_t numtriangles;
    int32_t numframes;
    int32_t sync;
    int32_t flags;
    float size;
};

struct FileSkinVertex {
    int32_t onseam;
    int32_t s;
    int32_t t;
};

static_assert(sizeof(FileHeader) == 84);
static_assert(sizeof(PackedVertex) == 4 && sizeof(AliasTriangle) == 16, "read as they are");

// The lower limits of 1 give later code its guarantee of at least one skin, vertex, triangle and
// frame.
void CheckHeader(const FileHeader& header, const char* name)
{
    if (header.version != VERSION)
        Sys_Error("%s has wrong version number (%i should be %i)", name, header.version, VERSION);
    if (header.numvertices < 1)
        Sys_Error("model %s has no vertices", name);
    if (header.numtriangles < 1)
        Sys_Error("model %s has no triangles", name);
    if (header.skinwidth % 4 != 0)
        Sys_Error("Mod_LoadAliasModel: skinwidth not multiple of 4");
    if (header.numskins < 1)
        Sys_Error("Mod_LoadAliasModel: Invalid # of skins: %d\n", header.numskins);
    if (header.numframes < 1)
        Sys_Error("Mod_LoadAliasModel: Invalid # of frames: %d\n", header.numframes);

    // The limit also keeps later arithmetic within an int: the largest image is 8192 * 8192 =
    // 67108864 bytes.
    for (const int size : {header.skinwidth, header.skinheight})
        Require(size > 0 && size <= MAX_SKIN_SIZE, "bad skin size");
    Require(IsFinite(header.scale) && IsFinite(header.scaleorigin), "its scale is not finite");
}

// A single skin has its image right after the type word and keeps no intervals, which is how
// Animation::At knows to return its only step. A group has a count, then all its intervals, then
// its images.
Animation<Bytes> ReadSkin(ByteReader& reader, const FileHeader& header)
{
    const auto read_image = [&] {
        return reader.ReadArray<uint8_t>(header.skinwidth * header.skinheight);
    };
    Animation<Bytes> skin;
    if (reader.Read<int32_t>() == SINGLE)
        skin.steps.push_back(read_image());
    else
        skin.ReadGroup(reader, reader.Read<int32_t>(), "Mod_LoadAliasSkinGroup", read_image);
    return skin;
}

// A mapping that spills over the skin's edge is common, and the drawers hold it inside.
int32_t ToSkinCoordinate(int32_t texel, int size)
{
    // This range also keeps the 16.16 result in 32 bits: at the largest skin size, 2 * 8192 *
    // 65536 is 1073741824. A texel of 3 becomes 196608.
    Require(texel >= -size && texel <= 2 * size, "a skin coordinate lies far outside the skin");
    return texel * 65536;
}

// The renderer skips clipping on the word of the box, and files do not always keep it.
void GrowBoxAroundPoses(AliasFrame& frame)
{
    for (const AliasPose& pose : frame.poses.steps) {
        for (const PackedVertex& vertex : pose) {
            for (int axis = 0; axis < 3; axis++) {
                frame.mins.position[axis] =
                    std::min(frame.mins.position[axis], vertex.position[axis]);
                frame.maxs.position[axis] =
                    std::max(frame.maxs.position[axis], vertex.position[axis]);
            }
        }
    }
}

AliasFrame ReadFrame(ByteReader& reader, const FileHeader& header)
{
    AliasFrame frame;
    const auto read_box = [&] {
        frame.mins.position = reader.Read<PackedVertex>().position;
        frame.maxs.position = reader.Read<PackedVertex>().position;
    };
    const auto read_pose = [&] {
        frame.name = reader.ReadName(FRAME_NAME_LENGTH);
        return reader.ReadArray<PackedVertex>(header.numvertices);
    };

    if (reader.Read<int32_t>() == SINGLE) {
        read_box();
        frame.poses.steps.push_back(read_pose());
    } else {
        // In a group the count comes before the box and the intervals after it, so the box must be
        // read between taking the count and calling ReadGroup.
        const auto count = reader.Read<int32_t>();
        read_box();
        frame.poses.ReadGroup(reader, count, "Mod_LoadAliasGroup", [&] {
            reader.Take(2 * sizeof(PackedVertex)); // only the group's box is ever tested
            return read_pose();
        });
    }
    GrowBoxAroundPoses(frame);
    return frame;
}

} // namespace

void Mod_LoadAliasModel(Model& model, ByteSpan file)
{
    ByteReader reader(file);
    const auto header = reader.Read<FileHeader>();
    CheckHeader(header, model.name.c_str());

    auto data = std::make_unique<AliasModelData>();
    data->scale = header.scale;
    data->scaleorigin = header.scaleorigin;
    data->size = static_cast<float>(header.size * SIZE_SCALE);
    data->skinwidth = header.skinwidth;
    data->skinheight = header.skinheight;

    // Skins vary in length, so the skin vertices can be found only by reading every skin first.
    for (int i = 0; i < header.numskins; i++)
        data->skins.push_back(ReadSkin(reader, header));

    for (const FileSkinVertex& in : reader.ReadArray<FileSkinVertex>(header.numvertices)) {
        data->skinvertices.push_back({in.onseam != 0, ToSkinCoordinate(in.s, header.skinwidth),
                                      ToSkinCoordinate(in.t, header.skinheight)});
    }

    data->triangles = reader.ReadArray<AliasTriangle>(header.numtriangles);
    // Checked once here, so that users of the triangles can index the vertices without a test of
    // their own.
    for (const AliasTriangle& triangle : data->triangles) {
        for (const int32_t vertex : triangle.vertices)
            Require(vertex >= 0 && vertex < header.numvertices, "bad vertex number");
    }

    for (int i = 0; i < header.numframes; i++)
        data->frames.push_back(ReadFrame(reader, header));

    // Nothing in the model is written until all reads and checks have passed, so data that fails
    // them leaves it as it was.
    model.type = ModelType::Alias;
    model.numframes = header.numframes;
    model.sync = header.sync;
    model.flags = header.flags;
    // The bounds are a fixed cube from -16 to 16 on each axis, whatever the mesh measures.
    model.maxs = {HALF_BOX, HALF_BOX, HALF_BOX};
    model.mins = -model.maxs;
    model.alias = std::move(data);
}
