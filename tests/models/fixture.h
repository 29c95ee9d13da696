// A game folder to load models from, and ways to damage their files.
#pragma once

#include "formats/output.h"
#include "formats/palette.h"
#include "models/model.h"
#include "models/palette.h"
#include "support/support.h"

#include <gmock/gmock.h>

using formats::Put;

template <typename T>
void Poke(Bytes& file, size_t offset, T value)
{
    std::memcpy(&file.at(offset + sizeof(T) - 1) + 1 - sizeof(T), &value, sizeof(T));
}

inline int32_t PeekInt(const Bytes& file, int64_t offset)
{
    ByteReader reader(file);
    reader.Seek(offset);
    return reader.Read<int32_t>();
}

class ModelsTest : public testing::Test {
protected:
    void SetUp() override { dir.Mount(); }

    // Without this the engine is as on a dedicated server.
    static void UsePalette() { host_palette = formats::WritePalette(); }

    Model& Load(const std::string& name, const Bytes& file)
    {
        dir.Write("kx1/" + name, file);
        return *Mod_LoadByName(name, true);
    }

    // Empty when the file loads.
    std::string ErrorOf(const Bytes& file)
    {
        const std::string name = "bad";
        Mod_ReleaseAll();
        Mod_ForName(name)->alias.reset();
        return FatalErrorOf([&] { Load(name, file); });
    }

    TempDir dir;
};
