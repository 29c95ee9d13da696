// The pictures of the user interface. All of them stay loaded for the whole run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Palette indices, row by row. The index 255 is transparent.
struct Picture {
    int width = 0;
    int height = 0;
    const uint8_t* pixels = nullptr;

    const uint8_t* Row(int y) const { return pixels + y * width; }
};

// A file of the search path, loaded at its first use, or a lump of gfx.wad. A picture that is
// missing, empty or cut short is fatal.
const Picture& Draw_CachePic(std::string_view path);
Picture Draw_PicFromWad(const std::string& name);
