// Reads a sprite file: a header, then frames that are one picture or a timed group of them.
#include "models/sprite_model.h"

#include "models/model.h"

namespace {

// Turns the bytes of a sprite file into a SpriteModelData and fills in the Model that owns it.
// Mod_LoadSpriteModel checks the header, then calls ReadFrame once for each frame, which tells a
// single picture from a group and has Mod_LoadSpriteImage read the pictures. One ByteReader is
// passed by reference through them, so each must consume exactly its own bytes for the next to
// start in the right place.
constexpr int32_t VERSION = 1;
constexpr int32_t SINGLE = 0; // any other type is a group

struct FileHeader {
    std::array<char, 4> magic;
    int32_t version;
    SpriteType type;
    float radius;
    int32_t maxwidth;
    int32_t maxheight;
    int32_t numframes;
    float beamlength;
    int32_t sync;
};

// The header is copied from the file as raw bytes, so it must stay nine fields of four bytes
// without padding.
static_assert(sizeof(FileHeader) == 36);

SpriteImage Mod_LoadSpriteImage(ByteReader& reader)
{
    SpriteImage image;
    // Kept in 64 bits so that the sums below cannot overflow when the file gives an origin near
    // the limits of int32_t.
    const int64_t x = reader.Read<int32_t>();
    const int64_t y = reader.Read<int32_t>();
    image.width = reader.Read<int32_t>();
    image.height = reader.Read<int32_t>();
    for (const int size : {image.width, image.height})
        Require(size >= 0 && size <= MAX_SPRITE_SIZE, "bad frame size");

    // The origin gives the top left corner: x = -8 and y = 24 with a picture 16 wide and 32 high
    // make left -8, right 8, up 24 and down -8.
    image.up = static_cast<float>(y);
    image.down = static_cast<float>(y - image.height);
    image.left = static_cast<float>(x);
    image.right = static_cast<float>(x + image.width);
    // The size check above keeps this product within an int: at most 16384 * 16384 = 268435456.
    image.pixels = reader.ReadArray<uint8_t>(image.width * image.height);
    return image;
}

Animation<SpriteImage> ReadFrame(ByteReader& reader)
{
    const auto read_image = [&] { return Mod_LoadSpriteImage(reader); };
    Animation<SpriteImage> frame;
    if (reader.Read<int32_t>() == SINGLE)
        frame.steps.push_back(read_image());
    else
        frame.ReadGroup(reader, reader.Read<int32_t>(), "Mod_LoadSpriteGroup", read_image);
    return frame;
}

} // namespace

void Mod_LoadSpriteModel(Model& model, ByteSpan file)
{
    ByteReader reader(file);
    const auto header = reader.Read<FileHeader>();
    if (header.version != VERSION) {
        Sys_Error("%s has wrong version number (%i should be %i)", model.name.c_str(),
                  header.version, VERSION);
    }
    if (header.numframes < 1)
        Sys_Error("Mod_LoadSpriteModel: Invalid # of frames: %d\n", header.numframes);
    Require(std::isfinite(header.beamlength), "its beam length is not finite");

    // Built apart from the model, which is changed only after the last frame is read, so an
    // exception on the way leaves it as it was.
    auto data = std::make_unique<SpriteModelData>();
    data->type = header.type;
    data->beamlength = header.beamlength;
    for (int i = 0; i < header.numframes; i++)
        data->frames.push_back(ReadFrame(reader));

    // Whole-number halves drop an odd unit: a maxwidth of 33 gives 16, and so a box from -16 to
    // 16.
    const int half_width = header.maxwidth / 2;
    const int half_height = header.maxheight / 2;
    model.type = ModelType::Sprite;
    model.numframes = header.numframes;
    model.sync = header.sync;
    model.flags = 0;
    model.maxs = {static_cast<float>(half_width), static_cast<float>(half_width),
                  static_cast<float>(half_height)};
    model.mins = -model.maxs;
    model.sprite = std::move(data);
}
