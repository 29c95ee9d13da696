// Loads the palette and the colour map, and matches single colours against the palette.
#include "models/palette.h"

#include "core/error.h"
#include "core/filesystem.h"
#include "core/math.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace {

// A missing or short file is fatal, so callers may index the first `size` bytes without a check. A
// longer file is kept whole.
Bytes LoadTable(const char* name, size_t size)
{
    std::optional<Bytes> file = COM_LoadFile(name);
    if (!file)
        Sys_Error("Couldn't load %s", name);
    if (file->size() < size)
        Sys_Error("%s is too short (%zu bytes should be %zu)", name, file->size(), size);
    return std::move(*file);
}

// Half the way to the nearest entry of another colour, squared.
int MatchRadius(Rgb color)
{
    uint32_t nearest = std::numeric_limits<uint32_t>::max();
    // Entries of the same colour are passed over, as their distance of zero would make the radius
    // zero.
    for (int i = 0; i < LIT_COLORS; i++) {
        if (PaletteColor(i) != color)
            nearest = std::min<uint32_t>(nearest, SquaredDistance(color, PaletteColor(i)));
    }
    // A nearest squared distance of 100 is a distance of 10, so half is 5 and the radius 25.
    const float half = std::sqrt(static_cast<float>(nearest)) * 0.5f;
    return ToInt(half * half);
}

} // namespace

void Mod_LoadPalette()
{
    host_palette = LoadTable("gfx/palette.lmp", 3 * PALETTE_COLORS);
    host_colormap = LoadTable("gfx/colormap.lmp", COLORMAP_ROWS * PALETTE_COLORS);
}

int NearestPaletteIndex(Rgb color)
{
    int nearest = 0;
    int least = std::numeric_limits<int>::max();
    // An exact match ends the search early, since nothing can be nearer.
    for (int i = 0; i < LIT_COLORS && least > 0; i++) {
        const int distance = SquaredDistance(color, PaletteColor(i));
        if (distance < least) {
            least = distance;
            nearest = i;
        }
    }
    return nearest;
}

void R_BuildPaletteMatchTable()
{
    // Starts at the present size, so a full table adds nothing. The palette must be loaded first.
    for (int i = std::ssize(r_palettematch); i < LIT_COLORS; i++)
        r_palettematch.push_back({PaletteColor(i), MatchRadius(PaletteColor(i))});
}

Translation PlayerTranslation(int shirt, int pants)
{
    constexpr int SHADES = 16;
    constexpr int SHIRT_RAMP = 1;
    constexpr int PANTS_RAMP = 6;
    constexpr int FIRST_REVERSED_RAMP = 8; // these run from bright to dark

    Translation translation;
    std::iota(translation.begin(), translation.end(), 0);
    for (const auto& [ramp, color] : {std::pair{SHIRT_RAMP, shirt}, {PANTS_RAMP, pants}}) {
        for (int shade = 0; shade < SHADES; ++shade) {
            const int source = color < FIRST_REVERSED_RAMP ? shade : SHADES - 1 - shade;
            // Shirt colour 4 maps entries 16 to 31 onto 64 to 79. Colour 8 is reversed, so 16
            // becomes 143 and 31 becomes 128. Colours must be 0 to 15 for the result to fit a
            // byte.
            translation[ramp * SHADES + shade] = color * SHADES + source;
        }
    }
    return translation;
}
