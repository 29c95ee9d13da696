// A .lit file is optional, so a bad one is only reported and the map keeps its grey light.
#include "models/colored_light.h"

#include "core/console.h"
#include "core/filesystem.h"
#include "models/palette.h"

namespace {

// Loads the colours for a map's light samples from the .lit file beside it. The whole file is
// validated against the map's sample count before its header is cut off, and a missing or rejected
// file gives an empty result.
constexpr size_t HEADER_SIZE = 8;
constexpr int32_t VERSION = 1;

bool IsValid(ByteSpan file, size_t samples)
{
    // For 100 samples the file must be exactly 308 bytes. Testing this first also ensures that the
    // header reads below have their 8 bytes.
    const size_t expected = HEADER_SIZE + 3 * samples;
    if (file.size() != expected) {
        Con_Printf("Mod_LoadLighting: Invalid .lit file size (expected %zu, found %zu)\n", expected,
                   file.size());
        return false;
    }
    ByteReader reader(file);
    if (const std::string signature(reader.ReadName(4)); signature != "VLIT") {
        Con_Printf("Mod_LoadLighting: Invalid .lit file signature (expected 'VLIT', found %s)\n",
                   signature.c_str());
        return false;
    }
    if (const auto version = reader.Read<int32_t>(); version != VERSION) {
        Con_Printf("Mod_LoadLighting: Invalid .lit file version (expected 1, found %i)\n", version);
        return false;
    }
    return true;
}

} // namespace

Bytes Mod_LoadColoredLight(const std::string& map_name, size_t samples)
{
    // The name is cut at its first dot; without one, the whole name is kept.
    const std::string name = map_name.substr(0, map_name.find('.')) + ".lit";
    const std::optional<Bytes> file = COM_LoadFile(name, IfMissing::Quiet);
    if (!file || !IsValid(*file, samples))
        return {};

    // The table is built from the palette, so it is skipped when none is loaded.
    if (!host_palette.empty())
        R_Load24To8Table();
    return {file->begin() + HEADER_SIZE, file->end()};
}
