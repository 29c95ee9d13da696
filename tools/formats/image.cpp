// Pictures and Targa files.
#include "formats/image.h"

#include "formats/output.h"

namespace formats {
namespace {

// Writes pictures as a size and raw palette indices, and Targa images as blue, green, red and
// optional alpha. WriteTarga puts the rows in file order first, so that PutPixels and PutPackets
// can simply run through the pixels.
constexpr size_t LONGEST_PACKET = 128;
constexpr uint8_t REPEAT_PACKET = 0x80;

void PutPixels(Bytes& file, std::span<const Rgba> pixels, bool alpha)
{
    for (const Rgba pixel : pixels) {
        Put<uint8_t>(file, pixel.blue, pixel.green, pixel.red);
        if (alpha)
            file.push_back(pixel.alpha);
    }
}

void PutPackets(Bytes& file, std::span<const Rgba> pixels, bool alpha)
{
    while (!pixels.empty()) {
        const bool repeat = pixels.size() > 1 && pixels[0] == pixels[1];
        size_t count = 1;
        // The packet grows while neighbours go on being equal, or go on being different. For A B B
        // the first packet holds A and B as they are, and the last B starts the next.
        while (count < std::min(pixels.size(), LONGEST_PACKET) &&
               (pixels[count] == pixels[count - 1]) == repeat)
            count++;
        // The low seven bits hold the count less one, so that 128 pixels fit as 127.
        Put<uint8_t>(file, (count - 1) | (repeat ? REPEAT_PACKET : 0));
        PutPixels(file, pixels.first(repeat ? 1 : count), alpha);
        pixels = pixels.subspan(count);
    }
}

} // namespace

Bytes WritePicture(const Image& image)
{
    Bytes file;
    Put<int32_t>(file, image.width, image.height);
    PutBytes(file, image.pixels);
    return file;
}

Bytes WriteTarga(const TrueColorImage& image, TargaOptions options)
{
    Bytes file;
    Put<uint8_t>(file, 0, 0, options.run_length ? 10 : 2);
    file.resize(12); // no colour map, no origin
    Put<uint16_t>(file, image.width, image.height);
    Put<uint8_t>(file, options.alpha ? 32 : 24,
                 (options.top_down ? 0x20 : 0) | (options.alpha ? 8 : 0));

    // Targa rows run from the bottom up unless the descriptor's 0x20 bit says otherwise, so the
    // image is turned over here.
    const auto ordered = Paint<Rgba>(image.width, image.height, [&](int x, int y) {
        return image.At(x, options.top_down ? y : image.height - 1 - y);
    });
    (options.run_length ? PutPackets : PutPixels)(file, ordered.pixels, options.alpha);
    return file;
}

} // namespace formats
