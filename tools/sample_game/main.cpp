// Writes the sample game into the folder that its argument names.
#include "core/file.h"
#include "formats/palette.h"
#include "sample_game/sample_game.h"

#include <cstdio>
#include <filesystem>

namespace {

// Builds the whole pack in memory, then writes it and the music track below the folder given on
// the command line. Write makes missing folders first and throws if a file can't be replaced,
// which main turns into a message and an exit code.
void Write(const std::filesystem::path& path, ByteSpan data)
{
    std::filesystem::create_directories(path.parent_path());
    if (COM_ReplaceFile(path.string(), data) != WriteResult::Written)
        throw std::runtime_error("cannot write " + path.string());
}

formats::Pack BuildPack()
{
    using namespace sample;
    formats::Pack pack;
    pack.Add("gfx/palette.lmp", formats::WritePalette());
    pack.Add("gfx/colormap.lmp", formats::WriteColormap());
    pictures::AddStatusArt(pack);
    pictures::AddMenuArt(pack);
    pictures::AddConsoleArt(pack);
    AddScripts(pack);
    pictures::AddHelpPages(pack);
    models::AddFigures(pack);
    models::AddWeapons(pack);
    models::AddProps(pack);
    audio::AddSounds(pack);
    logic::AddProgram(pack);
    levels::AddSkyBox(pack);
    levels::AddMaps(pack);
    return pack;
}

} // namespace

int main(int argc, char** argv)
{
    // Wrong usage returns 2, so that a caller can tell it from a failed write, which returns 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <game folder>\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        // The pack is written before the track is made, so a failure in the music leaves a new
        // pack behind.
        Write(folder / "pak0.pak", WritePack(BuildPack()));
        Write(folder / "music" / "track02.ogg", sample::audio::MusicTrack());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
    return 0;
}
