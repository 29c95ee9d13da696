// Images, and the two file formats that hold a single one.
#pragma once

#include "core/bytes.h"

namespace formats {

template <typename Pixel>
struct Grid {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels; // row by row from the top

    Grid() = default;
    Grid(int columns, int rows, Pixel fill = {})
        : width(columns), height(rows), pixels(columns * rows, fill)
    {
    }

    Pixel& At(int x, int y) { return pixels[y * width + x]; }
    const Pixel& At(int x, int y) const { return pixels[y * width + x]; }
};

struct Rgba {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 255;

    bool operator==(const Rgba&) const = default;
};

using Image = Grid<uint8_t>; // palette indices
using TrueColorImage = Grid<Rgba>;

// An image whose pixels are `shader(x, y)`.
template <typename Pixel = uint8_t>
Grid<Pixel> Paint(int width, int height, const auto& shader)
{
    Grid<Pixel> image(width, height);
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++)
            image.At(x, y) = shader(x, y);
    }
    return image;
}

// A .lmp file, or a picture lump of a WAD2 archive.
Bytes WritePicture(const Image& image);

struct TargaOptions {
    bool run_length = false; // packets run on across the ends of rows
    bool alpha = false;
    bool top_down = false;
};

Bytes WriteTarga(const TrueColorImage& image, TargaOptions options = {});

} // namespace formats
