// The two archive formats. Entries are written in the order in which they were added.
#pragma once

#include "formats/image.h"

#include <string>

namespace formats {

struct Pack {
    struct Entry {
        std::string name;
        Bytes data;
    };
    std::vector<Entry> entries;

    void Add(std::string name, Bytes data)
    {
        entries.push_back({std::move(name), std::move(data)});
    }
    void Add(std::string name, std::string_view text)
    {
        Add(std::move(name), Bytes(text.begin(), text.end()));
    }
};

struct Wad {
    struct Entry {
        std::string name;
        Bytes data;
        char type = 0;
    };
    std::vector<Entry> entries;

    void AddPicture(std::string name, const Image& image)
    {
        entries.push_back({std::move(name), WritePicture(image), 'B'});
    }
    // Bytes without a header, such as the character sheet.
    void AddRaw(std::string name, Bytes data)
    {
        entries.push_back({std::move(name), std::move(data), 'D'});
    }
};

Bytes WritePack(const Pack& pack);
Bytes WriteWad(const Wad& wad);

} // namespace formats
