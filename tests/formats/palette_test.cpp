// The palette and the colour map, as the engine assumes them to be laid out.
#include "formats/palette.h"

#include <gtest/gtest.h>

using namespace formats;

namespace {

// Checks the generated palette, 256 colours of three bytes in ramps of sixteen, and the colour
// map, 64 rows of 256 palette indices with one row for each light level.
TEST(Palette, EveryChannelOfARampRisesAndTheUpperRampsAreReversed)
{
    const Bytes file = WritePalette();
    ASSERT_EQ(file.size(), 768u);
    for (int index = 0; index < FIRST_GLOW_INDEX; index++) {
        for (int channel = 0; channel < 3 && index % 16 > 0; channel++) {
            const int step = file[3 * index + channel] - file[3 * (index - 1) + channel];
            // From 128 on the ramps run from bright to dark, so the step changes sign. The loop
            // skips every sixteenth index, whose neighbour below belongs to another ramp.
            const int rise = index < 128 ? step : -step;
            EXPECT_TRUE(rise >= -2 && rise < 40) << "index " << index << " steps by " << step;
        }
    }
}

TEST(Palette, LightDimsAllButTheGlowingColours)
{
    const Bytes rows = WriteColormap();
    ASSERT_EQ(rows.size(), 64u * 256);
    for (int index = 0; index < 256; index++) {
        const auto at = [&](int row) { return rows[row * 256 + index]; };
        const auto brightness = [&](int row) { return Length(Palette()[at(row)]); };
        EXPECT_EQ(at(32), index);
        if (index >= FIRST_GLOW_INDEX) {
            EXPECT_TRUE(at(0) == index && at(63) == index);
        } else {
            EXPECT_GE(brightness(0), brightness(32));
            // Row 32 is the identity, so this asks for half the colour's own length.
            EXPECT_NEAR(brightness(48), brightness(32) / 2, 30) << "index " << index;
            EXPECT_EQ(at(63), BLACK_INDEX);
        }
    }
}

} // namespace
