// Decodes a Targa file as a stream of pixels, since its packets pay no heed to the ends of rows.
#include "models/targa.h"

#include "core/console.h"

#include <algorithm>

namespace {

constexpr int TYPE_PLAIN = 2;
constexpr int TYPE_RUN_LENGTH = 10;
constexpr int TOP_ROW_FIRST = 0x20;
constexpr int PACKET_REPEATS = 0x80;
constexpr int PACKET_COUNT = 0x7F;
constexpr int RGBA_SIZE = 4;

// The best packet gives 128 pixels for 4 bytes. A file that was cut short may claim more than its
// data can hold, but not so much more that it would cost real memory.
constexpr int64_t MAX_PIXELS_PER_BYTE = 32;
constexpr int64_t MAX_MISSING_PIXELS = 2048 * 2048;

struct FileHeader {
    uint8_t idlength;
    uint8_t colormaptype;
    uint8_t type;
    std::array<uint8_t, 9> unused; // the colour map's extent and the image's origin
    uint16_t width;
    uint16_t height;
    uint8_t bits;
    uint8_t descriptor;
};

static_assert(sizeof(FileHeader) == 18);

// Fills the image in the file's row order, as far as the data goes.
void Decode(ByteReader reader, const FileHeader& header, Bytes& rgba)
{
    const int pixel_size = header.bits / 8;
    int packet_left = 0;
    bool repeats = false;
    ByteSpan pixel;
    for (size_t out = 0; out < rgba.size(); out += RGBA_SIZE) {
        const bool new_packet = header.type == TYPE_RUN_LENGTH && packet_left-- == 0;
        if (new_packet || !repeats) {
            if (reader.Remaining() < pixel_size + int{new_packet})
                return;
            if (new_packet) {
                const auto packet = reader.Read<uint8_t>();
                repeats = (packet & PACKET_REPEATS) != 0;
                packet_left = packet & PACKET_COUNT;
            }
            pixel = reader.Take(pixel_size);
        }
        std::reverse_copy(pixel.begin(), pixel.begin() + 3, &rgba[out]);
        rgba[out + 3] = pixel_size == RGBA_SIZE ? pixel[3] : 0xFF;
    }
}

void FlipRows(TargaImage& image)
{
    const auto row = [&](ptrdiff_t y) { return image.rgba.begin() + y * image.width * RGBA_SIZE; };
    for (int y = 0; y < image.height / 2; y++)
        std::swap_ranges(row(y), row(y + 1), row(image.height - 1 - y));
}

} // namespace

std::optional<TargaImage> R_LoadTGA(const std::string& path, IfMissing missing)
{
    const std::optional<Bytes> file = COM_LoadFile(path, missing);
    if (!file || file->size() < sizeof(FileHeader)) {
        (file ? Con_Printf : Con_DPrintf)("R_LoadTGA: Bad tga file %s\n", path.c_str());
        return std::nullopt;
    }

    ByteReader reader(*file);
    const auto header = reader.Read<FileHeader>();
    if (header.type != TYPE_PLAIN && header.type != TYPE_RUN_LENGTH) {
        Con_Printf("R_LoadTGA: %s - Only type 2 and 10 targa RGB images supported\n", path.c_str());
        return std::nullopt;
    }
    if (header.colormaptype != 0 || (header.bits != 24 && header.bits != 32)) {
        Con_Printf("R_LoadTGA: %s - Only 32 or 24 bit images supported (no colormaps)\n",
                   path.c_str());
        return std::nullopt;
    }
    const int64_t pixels = int64_t{header.width} * header.height;
    if (pixels > reader.Remaining() * MAX_PIXELS_PER_BYTE + MAX_MISSING_PIXELS) {
        Con_Printf("R_LoadTGA: %s - Far too short for its size\n", path.c_str());
        return std::nullopt;
    }

    TargaImage image{header.width, header.height, Bytes(pixels * RGBA_SIZE)};
    reader.Take(std::min<int64_t>(header.idlength, reader.Remaining()));
    Decode(reader, header, image.rgba);
    if (!(header.descriptor & TOP_ROW_FIRST))
        FlipRows(image);
    return image;
}
