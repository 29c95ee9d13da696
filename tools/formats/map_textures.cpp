// A map's textures and their smaller levels.
#include "formats/map_stages.h"
#include "formats/output.h"
#include "formats/palette.h"

#include <numeric>

namespace formats {
namespace {

// Gives an image to each texture that a brush side names and packs the images into one lump.
// CompleteTextures keeps the map's own images and draws a pattern for each name without one.
// TextureLump passes every image to WriteTexture, which shrinks it to the smaller levels with
// Average.
constexpr int MIP_LEVELS = 4;
constexpr int TEXTURE_HEADER_SIZE = 40;

// A chequer whose colour follows from the name, with a mark that shows which way up it is.
Image Pattern(const std::string& name)
{
    // The sum is unsigned, so it may wrap, and the remainder cannot pass Ramp::Blue.
    const auto ramp = static_cast<Ramp>(std::accumulate(name.begin(), name.end(), 0u) %
                                        (static_cast<int>(Ramp::Blue) + 1));
    const auto is_light = [](int x, int y) { return (x ^ y) & 16; };
    if (name.starts_with("sky")) { // clouds with gaps on the left, the sky behind on the right
        return Paint(256, 128, [&](int x, int y) {
            if (x < 128)
                return x & y & 32 ? Shade(Ramp::Grey, 0.9f) : BLACK_INDEX;
            return Shade(Ramp::Blue, is_light(x, y) ? 0.8f : 0.6f);
        });
    }
    return Paint(64, 64, [&](int x, int y) {
        if (name.starts_with('{') && is_light(x, y))
            return CLEAR_INDEX;
        // The bright bar lies in the top left square, which is_light leaves dark, so it stands out
        // and is never made clear.
        return Shade(ramp, x < 12 && y < 4 ? 1 : is_light(x, y) ? 0.65f : 0.45f);
    });
}

// Glowing and clear texels have no average; they stay where they fill half of the block.
uint8_t Average(const Image& image, int left, int top, int size)
{
    Rgb sum;
    int lit = 0;
    uint8_t special = 0;
    for (int i = 0; i < size * size; i++) {
        const uint8_t texel = image.At(left + i % size, top + i / size);
        if (texel < FIRST_GLOW_INDEX) {
            sum += Palette()[texel];
            lit++;
        } else {
            special = texel;
        }
    }
    // Of a 2 by 2 block, three ordinary texels give an average, but two give the last special one.
    // With none lit, the division is not reached.
    return 2 * lit > size * size ? NearestIndex(sum * (1.0f / lit)) : special;
}

Bytes WriteTexture(const std::string& name, const Image& image)
{
    Bytes header, pixels;
    PutName(header, name, 16);
    Put<uint32_t>(header, image.width, image.height);
    for (int level = 0; level < MIP_LEVELS; level++) {
        // Each level is taken from the full image: at level 2, texel (3, 1) averages the 4 by 4
        // block from (12, 4).
        const auto average = [&](int x, int y) {
            return level ? Average(image, x << level, y << level, 1 << level) : image.At(x, y);
        };
        // Counted from the header's start, before this level is added: a 64 by 64 image has its
        // levels at 40, 4136, 5160 and 5416.
        Put<uint32_t>(header, TEXTURE_HEADER_SIZE + pixels.size());
        PutBytes(pixels, Paint(image.width >> level, image.height >> level, average).pixels);
    }
    PutBytes(header, pixels);
    return header;
}

} // namespace

std::map<std::string, Image> CompleteTextures(const Map& map)
{
    std::map<std::string, Image> textures = map.textures;
    const auto complete = [&](std::span<const Brush> brushes) {
        for (const Brush& brush : brushes) {
            for (const Side& side : brush.sides) {
                if (const std::string& name = side.material.texture; !textures.contains(name))
                    textures[name] = Pattern(name);
            }
        }
    };
    complete(map.brushes);
    for (const MapEntity& entity : map.entities)
        complete(entity.brushes);
    return textures;
}

Bytes TextureLump(const std::map<std::string, Image>& textures)
{
    Bytes lump, data;
    Put<int32_t>(lump, textures.size());
    for (const auto& [name, image] : textures) {
        // The offsets follow the count, so with two textures the first starts at 4 * 3 = 12.
        Put<int32_t>(lump, sizeof(int32_t) * (1 + textures.size()) + data.size());
        PutBytes(data, WriteTexture(name, image));
    }
    PutBytes(lump, data);
    return lump;
}

} // namespace formats
