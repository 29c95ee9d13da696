// Writes the sample game into the folder that its argument names.
#include "core/file.h"
#include "formats/palette.h"
#include "sample_game/sample_game.h"

#include <cstdio>
#include <filesystem>

namespace {

void Write(const std::filesystem::path& path, ByteSpan data)
{
    std::filesystem::create_directories(path.parent_path());
    if (COM_ReplaceFile(path.string(), data) != WriteResult::Written)
        throw std::runtime_error("cannot write " + path.string());
}

void AddLevels(formats::Pack& pack)
{
    using formats::MapVersion;
    const formats::MapFiles beacon = BuildMap(sample::DrownedBeacon(), MapVersion::Bsp2);
    pack.Add("maps/start.bsp", BuildMap(sample::TideGate(), MapVersion::Bsp29).bsp);
    pack.Add("maps/beacon.bsp", beacon.bsp);
    pack.Add("maps/beacon.lit", beacon.lit);
    pack.Add("maps/stress.bsp", BuildMap(sample::ProvingFloor(), MapVersion::Bsp2).bsp);
}

formats::Pack BuildPack()
{
    formats::Pack pack;
    pack.Add("gfx/palette.lmp", formats::WritePalette());
    pack.Add("gfx/colormap.lmp", formats::WriteColormap());
    sample::AddStatusArt(pack);
    sample::AddMenuArt(pack);
    sample::AddConsoleArt(pack);
    sample::AddControls(pack);
    sample::AddFigures(pack);
    sample::AddWeapons(pack);
    sample::AddProps(pack);
    sample::AddSounds(pack);
    sample::AddLogic(pack);
    sample::AddSkyBox(pack);
    AddLevels(pack);
    return pack;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <game folder>\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        Write(folder / "pak0.pak", WritePack(BuildPack()));
        Write(folder / "music" / "track02.ogg", sample::MusicTrack());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
    return 0;
}
