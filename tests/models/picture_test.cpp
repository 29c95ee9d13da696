// Targa images and the picture archive.
#include "formats/archive.h"
#include "models/fixture.h"
#include "models/targa.h"
#include "models/wad.h"

using testing::HasSubstr;

namespace {

// Has runs that cross the ends of rows, and stretches without any.
formats::TrueColorImage Stripes()
{
    // Rows 1 and 2 share one color, a run of 300 pixels, while a Targa packet holds at most 128.
    // Rows 0 and 3 change at each pixel. Red and blue differ everywhere and alpha stays below 255,
    // so swapped channels or a lost alpha would show.
    return formats::Paint<formats::Rgba>(150, 5, [](int x, int y) {
        const auto level = static_cast<uint8_t>(y % 3 == 0 ? x + y : 7);
        return formats::Rgba{level, 20, static_cast<uint8_t>(255 - level),
                             static_cast<uint8_t>(level | 1)};
    });
}

Bytes RgbaOf(const formats::TrueColorImage& image, bool alpha)
{
    Bytes rgba;
    for (const formats::Rgba pixel : image.pixels)
        Put<uint8_t>(rgba, pixel.red, pixel.green, pixel.blue, alpha ? pixel.alpha : 255);
    return rgba;
}

class Targa : public ModelsTest {
protected:
    // Leaves the result empty when the loader refuses the file.
    std::optional<TargaImage> Read(const Bytes& file)
    {
        dir.Write("kx1/a.tga", file);
        return R_LoadTGA("a.tga");
    }
};

class Wad : public ModelsTest {
protected:
    std::string LoadError(const Bytes& file)
    {
        dir.Write("kx1/gfx.wad", file);
        return FatalErrorOf(W_LoadWadFile);
    }
};

} // namespace

TEST_F(Targa, ReadsEveryVariantOfTwoWriters)
{
    dir.Write("source.rgba", RgbaOf(Stripes(), true));
    // Each bit switches one option, so variant 5 sets the first and the third.
    for (int variant = 0; variant < 8; variant++) {
        const formats::TargaOptions options{(variant & 1) != 0, (variant & 2) != 0,
                                            (variant & 4) != 0};
        SCOPED_TRACE(variant);
        const TargaImage image = Read(WriteTarga(Stripes(), options)).value();
        EXPECT_EQ(std::pair(image.width, image.height), std::pair(150, 5));
        EXPECT_EQ(image.rgba, RgbaOf(Stripes(), options.alpha));

        // The comment becomes the image's ID field.
        const std::string command = COM_FormatTemp(
            "cd '%s' && convert -size 150x5 -depth 8 source.rgba -set comment hello -alpha %s "
            "-compress %s %s kx1/b.tga",
            dir.Path().c_str(), options.alpha ? "on" : "off", options.run_length ? "RLE" : "None",
            options.top_down ? "-orient TopLeft" : "-flip -orient BottomLeft");
        // This needs ImageMagick's convert on the machine; without it the command returns a
        // nonzero status and the test fails.
        ASSERT_EQ(std::system(command.c_str()), 0);
        EXPECT_EQ(R_LoadTGA("b.tga").value().rgba, image.rgba);
    }
}

TEST_F(Targa, StopsWhereTheDataOrTheImageEnds)
{
    Bytes file{0, 0, 10, 0,  0, 0,    0, 0, 0, 0,    0, 0, 1,
               0, 3, 0,  24, 0, 0x81, 1, 2, 3, 0xFF, 4, 5, 6};
    // The image is 1 by 3 with its bottom row first. 0x81 repeats one pixel twice, which fills the
    // two lower rows. 0xFF asks for 128 more, but only the top row is left. Bytes are stored as
    // blue, green, red, so 4, 5, 6 comes out as 6, 5, 4.
    EXPECT_EQ(Read(file).value().rgba, (Bytes{6, 5, 4, 255, 3, 2, 1, 255, 3, 2, 1, 255}));
    // The last pixel now lacks its red byte and must stay zero altogether, alpha included.
    file.pop_back();
    EXPECT_EQ(Read(file).value().rgba, (Bytes{0, 0, 0, 0, 3, 2, 1, 255, 3, 2, 1, 255}));
    // An ID field of 200 bytes reaches past the end, so no pixel is read, yet the image still
    // counts as loaded.
    file[0] = 200;
    EXPECT_EQ(Read(file).value().rgba, Bytes(12));
}

TEST_F(Targa, SaysWhyItRefusesAFile)
{
    const auto complaint = [&](int offset, auto value, size_t length = 100) {
        Bytes file = WriteTarga(Stripes());
        Poke(file, offset, value);
        file.resize(length);
        return OutputOf([&] { EXPECT_FALSE(Read(file)); });
    };
    EXPECT_THAT(complaint(2, uint8_t{1}), HasSubstr("a.tga - Only type 2 and 10 targa RGB images"));
    EXPECT_THAT(complaint(1, uint8_t{1}), HasSubstr("a.tga - Only 32 or 24 bit images"));
    EXPECT_THAT(complaint(16, uint8_t{16}), HasSubstr("a.tga - Only 32 or 24 bit images"));
    // The plain int overwrites four bytes, width and height at once, so both become 65535.
    EXPECT_THAT(complaint(12, -1), HasSubstr("a.tga - Far too short for its size"));
    // A Targa header takes 18 bytes, one more than are left here.
    EXPECT_THAT(complaint(0, uint8_t{0}, 17), HasSubstr("Bad tga file a.tga"));
    EXPECT_FALSE(R_LoadTGA("none.tga"));
}

TEST_F(Wad, FindsTheFirstLumpOfANameInAnyCase)
{
    formats::Wad wad;
    wad.AddRaw("Disc", {'a'});
    wad.AddRaw("DISC", {'b'});
    wad.AddRaw("sixteen_letters_", {'c', 'd'});
    ASSERT_EQ(LoadError(WriteWad(wad)), "");
    EXPECT_EQ(AsText(W_GetLumpinfo("dIsC")), "a");
    // The name asked for is cut to 16 characters before it is compared. A shorter one must match
    // in full, so Dis does not find Disc.
    EXPECT_EQ(AsText(W_GetLumpinfo("sixteen_letters_and_more")), "cd");
    EXPECT_EQ(FatalErrorOf([] { W_GetLumpinfo("Dis"); }), "W_GetLumpinfo: Dis not found");
}

TEST_F(Wad, IsMissingGameDataOnlyWhenAbsent)
{
    EXPECT_EQ(FatalErrorOf(W_LoadWadFile), "W_LoadWadFile: couldn't load gfx.wad");
    // The exchange also clears the flag, so that the last check sees only what the damaged files
    // did to it.
    EXPECT_TRUE(w_gamedatamissing.exchange(false));

    formats::Wad wad;
    wad.AddRaw("disc", {1});
    const Bytes sound = WriteWad(wad);
    const int directory = PeekInt(sound, 8);
    // These are the lump count and the directory's offset in the header, then the position and the
    // size of the first lump.
    for (const int offset : {4, 8, directory, directory + 4}) {
        for (const int32_t value : {-1, INT32_MAX}) {
            Bytes file = sound;
            Poke(file, offset, value);
            EXPECT_THAT(LoadError(file), HasSubstr("gfx.wad is damaged")) << offset;
        }
    }
    EXPECT_EQ(LoadError({'W', 'A', 'D'}), "Wad file gfx.wad doesn't have WAD2 id\n");
    EXPECT_FALSE(w_gamedatamissing);
}
