// Textures, and the tables that lead from colours back to the palette.
#include "models/fixture.h"

#include <random>

using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

constexpr uint8_t STORED = 100;  // fills all four levels in the lump
constexpr int FIRST_TEXTURE = 8; // in a lump of one

// Textures of 16 by 16; an empty name is an empty slot.
Bytes TextureLump(const std::vector<std::string>& names)
{
    // The lump holds a count, an offset for each slot, and then the textures. Slots start as
    // 0xFFFFFFFF, or -1, which marks them as empty. A texture has a header of 40 bytes and 256 +
    // 64 + 16 + 4 = 340 texels, so its levels start at 40, 296, 360 and 376. Names must not exceed
    // 16 characters.
    Bytes lump;
    Put<int32_t>(lump, names.size());
    lump.resize(4 + 4 * names.size(), 0xFF);
    for (size_t slot = 0; slot < names.size(); slot++) {
        if (names[slot].empty())
            continue;
        // The offset has to be noted before the name is appended, while the lump's size is still
        // where the texture starts.
        Poke<int32_t>(lump, 4 + 4 * slot, lump.size());
        lump.insert(lump.end(), names[slot].begin(), names[slot].end());
        lump.resize(lump.size() + 16 - names[slot].size());
        Put<int32_t>(lump, 16, 16, 40, 296, 360, 376);
        lump.resize(lump.size() + 340, STORED);
    }
    return lump;
}

Bytes Level(const MapTexture& texture, int level)
{
    // Right only for textures of 16 by 16: level 1 has 256 >> 2 = 64 texels and level 3 has 4.
    return {texture.Mip(level), texture.Mip(level) + (256 >> 2 * level)};
}

void UseGreyPalette()
{
    // Index and brightness are the same number here, so the tests can work out averages directly
    // on indexes.
    for (int i = 0; i < PALETTE_COLORS; i++)
        host_palette.insert(host_palette.end(), 3, i);
}

// The plain definition of the table: search for each colour in turn, unless it lies within the
// match radius of the result before it. Checks the colours of one value of red.
int WrongEntries(int red)
{
    // The chain runs on from one value of red to the next: the entry before (red, 0, 0) is (red -
    // 1, 255, 255), and it is taken from the table.
    int last = red == 0 ? -1 : r_table24to8[ColorTableIndex(red, 0, 0) - 1];
    int wrong = 0;
    for (int green = 0; green < 256; green++) {
        for (int blue = 0; blue < 256; blue++) {
            const Rgb color{red, green, blue};
            const PaletteMatch* match = last < 0 ? nullptr : &r_palettematch[last];
            if (!match || match->radius <= 0 ||
                SquaredDistance(color, match->color) > match->radius)
                last = NearestPaletteIndex(color);
            // The search goes on from its own result and not from the table's, so a wrong entry
            // does not mislead the ones after it.
            wrong += r_table24to8[ColorTableIndex(red, green, blue)] != last;
        }
    }
    return wrong;
}

class Palette : public ModelsTest {};

} // namespace

TEST(Textures, WithHolesGetMipsThatKeepHolesAndGlow)
{
    Bytes lump = TextureLump({"{fence"});
    const uint8_t rows[2][8] = {{255, 255, 255, 230, 10, 255, 10, 240},
                                {255, 255, 255, 255, 21, 255, 224, 30}};
    for (int y = 0; y < 2; y++)
        std::copy_n(rows[y], 8, &lump[FIRST_TEXTURE + 40 + 16 * y]);

    EXPECT_THAT(Level(*Mod_LoadTextures(lump)[0], 1), Each(STORED)) << "without a palette";

    UseGreyPalette();
    const auto textures = Mod_LoadTextures(lump);
    // Each texel stands for a block of 2 by 2. Four holes stay a hole; one glowing 230 among holes
    // survives; 10 and 21 average to 15 with the holes left out; and 240 is taken as it is, since
    // glowing colors are not averaged with others.
    EXPECT_THAT(Bytes(textures[0]->Mip(1), textures[0]->Mip(1) + 5),
                ElementsAre(255, 230, 15, 240, STORED));
    // The corner block contains 230, 240 and 224, and the glowing texel that comes first is kept.
    EXPECT_THAT(Level(*textures[0], 3), ElementsAre(230, STORED, STORED, STORED));

    lump[FIRST_TEXTURE] = 'x';
    EXPECT_THAT(Level(*Mod_LoadTextures(lump)[0], 1), Each(STORED)) << "of a plain texture";
}

TEST(Textures, CutShortAreRepaired)
{
    UseGreyPalette();
    // The first number counts the texels left after the header. With 100 there are six full rows
    // and 4 texels of the seventh, the rest being 0. The upper left 8 by 8 block then has 52
    // texels of 100, which gives 5200 / 64 = 81, and the upper right one 48, which gives 75.
    const std::pair<int, Bytes> cases[] = {
        {339, Bytes(4, STORED)}, {100, {81, 75, 0, 0}}, {0, Bytes(4, 0)}};
    for (const auto& [bytes, smallest_level] : cases) {
        Bytes lump = TextureLump({"wall"});
        lump.resize(FIRST_TEXTURE + 40 + bytes);
        std::unique_ptr<MapTexture> texture;
        EXPECT_EQ(OutputOf([&] { texture = std::move(Mod_LoadTextures(lump)[0]); }),
                  "Mod_LoadTextures: wall extends past the end of the lump\n");
        EXPECT_EQ(Level(*texture, 3), smallest_level);
    }
}

TEST(Textures, AreLinkedIntoAnimations)
{
    const auto t = Mod_LoadTextures(
        TextureLump({"+1lamp", "", "+alamp", "+0lamp", "+2lamp", "+0fan", "+Blamp"}));
    EXPECT_EQ(t[1], nullptr);
    const auto links = [&](int i) {
        return std::tuple(t[i]->animmin, t[i]->animmax, t[i]->animtotal, t[i]->animnext,
                          t[i]->alternateanim);
    };
    // Digits number the main sequence and letters the alternate one, in either case and in any
    // order within the lump. Each frame lasts two ticks, so three lamps take 6 in all: 0 to 2, 2
    // to 4 and 4 to 6, then back to the first. The alternate link leads to the first frame of the
    // other sequence.
    EXPECT_EQ(links(3), std::tuple(0, 2, 6, t[0].get(), t[2].get()));
    EXPECT_EQ(links(0), std::tuple(2, 4, 6, t[4].get(), t[2].get()));
    EXPECT_EQ(links(4), std::tuple(4, 6, 6, t[3].get(), t[2].get()));
    EXPECT_EQ(links(6), std::tuple(2, 4, 4, t[2].get(), t[3].get()));
    // A single frame follows itself. The empty slot serves as a null pointer of the right type,
    // for a texture without an alternate sequence.
    EXPECT_EQ(links(5), std::tuple(0, 2, 2, t[5].get(), t[1].get()));

    // The error names the texture whose sequence is being linked, so +0a is reported even where
    // +ka is the bad one.
    const std::pair<std::vector<std::string>, const char*> broken[] = {
        {{"+0a", "+2a"}, "Missing frame 1 of +0a"},
        {{"+0a", "+ka"}, "Bad animating texture +0a"},
        {{"+"}, "Bad animating texture +"},
    };
    for (const auto& [names, error] : broken)
        EXPECT_EQ(FatalErrorOf([lump = TextureLump(names)] { Mod_LoadTextures(lump); }), error);
}

TEST(Textures, WithImpossibleSizesAreRefused)
{
    // Overwrites two neighboring numbers of the header: width and height at 16, the first two
    // level offsets at 24, the last two at 32.
    const auto load_with = [](int offset, std::array<int32_t, 2> values) {
        Bytes lump = TextureLump({"wall"});
        Poke(lump, FIRST_TEXTURE + offset, values);
        return Mod_LoadTextures(lump);
    };
    EXPECT_EQ(FatalErrorOf([&] { load_with(16, {16, 24}); }), "Texture wall is not 16 aligned");
    // The product is 2 to the power of 32, which would wrap to 0 in 32 bits and look like an empty
    // texture.
    EXPECT_THROW(load_with(16, {65536, 65536}), BadData);
    EXPECT_THROW(load_with(16, {MAX_TEXTURE_SIZE, MAX_TEXTURE_SIZE}), BadData);
    EXPECT_THROW(load_with(32, {360, 377}), BadData);
    EXPECT_THROW(load_with(24, {39, 296}), BadData);
    EXPECT_EQ(load_with(16, {0, 16})[0], nullptr);
    // The loaded offsets count from the first texel and follow from the size: 256, then 64 and 16
    // more.
    EXPECT_THAT(load_with(24, {0, 0})[0]->mipoffsets, ElementsAre(0, 256, 320, 336));
}

TEST_F(Palette, MustBePresentAndWhole)
{
    EXPECT_EQ(FatalErrorOf(Mod_LoadPalette), "Couldn't load gfx/palette.lmp");
    dir.Write("kx1/gfx/palette.lmp", formats::WritePalette());
    EXPECT_EQ(FatalErrorOf(Mod_LoadPalette), "Couldn't load gfx/colormap.lmp");
    dir.Write("kx1/gfx/colormap.lmp", Bytes(64 * 256 - 1));
    EXPECT_THAT(FatalErrorOf(Mod_LoadPalette), HasSubstr("gfx/colormap.lmp is too short"));
    dir.Write("kx1/gfx/colormap.lmp", Bytes(64 * 256 + 1));
    EXPECT_EQ(FatalErrorOf(Mod_LoadPalette), "");
}

TEST_F(Palette, OfOneColorFillsTheTableWithIt)
{
    // No other color limits the match, so the radius is as large as 2 to the power of 30, and the
    // first result, index 0, is kept for the whole table.
    host_palette.assign(3 * PALETTE_COLORS, 77);
    R_Load24To8Table();
    EXPECT_EQ(r_palettematch[5].radius, 1073741824);
    EXPECT_TRUE(r_table24to8 == Bytes(1 << 24));
}

TEST_F(Palette, TableAgreesWithTheSlowSearch)
{
    UsePalette();
    R_Load24To8Table();
    for (const int red : {0, 47, 128, 255})
        EXPECT_EQ(WrongEntries(red), 0) << red;

    std::mt19937 random(1);
    for (int round = 0; round < 20000; round++) {
        const int entry = random() % r_table24to8.size();
        const Rgb color{entry >> 16, entry >> 8 & 255, entry & 255};
        // Distances are compared and not indexes, because at a tie the table may rightly hold
        // another index than the search.
        ASSERT_EQ(SquaredDistance(color, PaletteColor(r_table24to8[entry])),
                  SquaredDistance(color, PaletteColor(NearestPaletteIndex(color))));
    }
}

TEST_F(Palette, TableKeepsThePreviousIndexAtTies)
{
    // A coarse grid in two planes of red is full of equal entries and exact ties.
    std::mt19937 random(2);
    // Red is 10 or 14, so a red of 12 lies exactly between the two planes. Green and blue are
    // multiples of 4 up to 44.
    for (int i = 0; i < PALETTE_COLORS; i++)
        Put<uint8_t>(host_palette, 10 + random() % 2 * 4, random() % 12 * 4, random() % 12 * 4);
    R_Load24To8Table();
    for (const int red : {10, 12, 14})
        EXPECT_EQ(WrongEntries(red), 0) << red;

    // Counts the entries where the previous index was kept although a fresh search gives another.
    // Without any, the checks above could not tell the two rules apart.
    int kept = 0;
    for (int green = 0; green < 48; green++) {
        for (int blue = 0; blue < 48; blue++)
            kept += r_table24to8[ColorTableIndex(10, green, blue)] !=
                    NearestPaletteIndex({10, green, blue});
    }
    EXPECT_GT(kept, 0) << "the palette must show the difference";
}
