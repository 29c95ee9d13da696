// Numbers, tokens, messages and math: the exact values that files and peers rely on.
#include "core/arguments.h"
#include "core/math.h"
#include "core/message.h"
#include "core/random.h"
#include "core/text.h"
#include "support/support.h"

#include <gmock/gmock.h>

#include <climits>

using namespace std::string_view_literals;
using testing::ElementsAre;

namespace {

// Fixes the exact results of turning text and bytes into numbers and back, along with command-line
// options, vector math and the random sequence. TokensOf calls COM_Parse, which takes one token at
// a time off the front of the text, until none is left. Receive fills the global net_message and
// starts reading it, after which the MSG_Read calls share one position and the msg_badread flag,
// so their order matters.
std::vector<std::string_view> TokensOf(std::string_view text)
{
    std::vector<std::string_view> tokens;
    while (const auto token = COM_Parse(text))
        tokens.push_back(*token);
    return tokens;
}

void Receive(std::string_view bytes)
{
    net_message.data.assign(bytes.begin(), bytes.end());
    MSG_BeginReading();
}

TEST(Text, ParsesNumbers)
{
    // The default form reads hexadecimal and a quoted character and wraps large numbers:
    // 4294967297 is 2^32 + 1 and gives 1. The decimal form reads neither, but takes a plus sign
    // and stops at INT_MAX. Exponents are not read. In "1.2.3" the digits 123 are scaled by the
    // last point alone, which gives 12.3.
    const struct {
        const char* text;
        int integer;
        float real;
        int decimal;
    } cases[] = {
        {"  -0x1F", -31, -31, 0}, {"'A", 65, 65, 0},      {"12abc", 12, 12, 12},
        {"abc", 0, 0, 0},         {"3.25", 3, 3.25f, 3},  {".5", 0, 0.5f, 0},
        {"-2.", -2, -2, -2},      {"1.2.3", 1, 12.3f, 1}, {"1e3", 1, 1, 1},
        {"+7", 0, 0, 7},          {"'", 0, 0, 0},         {"4294967297", 1, 4294967297.0f, INT_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(COM_ParseInt(c.text), c.integer);
        EXPECT_EQ(COM_ParseFloat(c.text), c.real);
        EXPECT_EQ(COM_ParseInt(c.text, IntegerForm::Decimal), c.decimal);
    }
    EXPECT_TRUE(std::isinf(COM_ParseFloat(std::string(400, '9'))));
}

TEST(Text, SplitsTokens)
{
    EXPECT_THAT(TokensOf("{ \"classname\" \"a light\"}"),
                ElementsAre("{", "classname", "a light", "}"));
    // A quote or a single slash in the middle of a word is part of it.
    EXPECT_THAT(TokensOf("a(b):c/d\"e"), ElementsAre("a", "(", "b", ")", ":", "c/d\"e"));
    // The byte 0xC3 is skipped like a blank. Empty quotes still give a token, so the end of the
    // text must be told apart from an empty token.
    EXPECT_THAT(TokensOf("// one\n//two\n\xC3x \"\" \"open end"), ElementsAre("x", "", "open end"));
    EXPECT_THAT(TokensOf("a\0b"sv), ElementsAre("a"));
}

TEST(Text, FormatsWithoutALimit)
{
    const std::string long_text(100000, 'x');
    EXPECT_EQ(COM_FormatTemp("%s%i", long_text.c_str(), 7), long_text + '7');
}

TEST(Arguments, SafeStandsForItsOptions)
{
    COM_InitArgv({"-nosound", "-safe", "-game", "x"});
    // The -nosound at 0 is in the program name's place and is not searched. Position 6 lies past
    // the four given arguments, among those that -safe adds.
    EXPECT_EQ(COM_CheckParm("-nosound"), 6);
    EXPECT_EQ(*COM_ParmValue("-game"), "x");
    EXPECT_EQ(COM_ParmValue("-dibonly"), nullptr);
}

TEST(Message, WritesTheWireEncodings)
{
    MessageBuffer out;
    // Coordinates are sent in eighths, cut towards zero, in 16 bits: 1.99 * 8 is 15.92 and gives
    // 0x0F, and 5000 * 8 is 40000, or 0x9C40. NAN becomes 0.
    for (const float coord : {1.99f, -1.99f, 5000.0f, NAN})
        MSG_WriteCoord(out, coord);
    // A full turn has 256 steps: 90 degrees is 64, or 0x40. 1e9 is 280 degrees past whole turns,
    // which gives step 199, or 0xC7.
    for (const float angle : {90.0f, 359.9f, -90.0f, 1e9f})
        MSG_WriteAngle(out, angle);
    for (const int number : {1234, -7, 0, INT_MIN})
        MSG_WriteIntString(out, number);
    MSG_WriteLong(out, 0x04030201);
    SZ_Print(out, "ab");
    // Overwrites the zero that ended "ab", so the two join into one string.
    SZ_Print(out, "cd");
    EXPECT_EQ(AsText(out.data), "\x0F\0\xF1\xFF\x40\x9C\0\0"
                                "\x40\xFF\xC0\xC7"
                                "1234\0-7\0\0-\0"
                                "\1\2\3\4"
                                "abcd\0"sv);
}

TEST(Message, ReadsToTheEndAndNoFurther)
{
    // The literal is in pieces because a hexadecimal escape runs on: "\xC0ab" would be a single
    // escape.
    Receive("\x40\x9C\xC0"
            "ab\xFF"
            "-12\0"
            "\x80"
            "34"sv);
    // 0x9C40 is read as signed: 40000 - 65536 is -25536, an eighth of which is -3192.
    EXPECT_EQ(MSG_ReadCoord(), -3192);
    EXPECT_EQ(MSG_ReadAngle(), -90);
    // The byte 0xFF ends a string just as a zero does.
    EXPECT_EQ(MSG_ReadString(), "ab");
    EXPECT_EQ(MSG_ReadIntString(), -12);
    // 0x80 is no digit: it ends the number at 0 and is used up, which leaves "34".
    EXPECT_EQ(MSG_ReadIntString(), 0);
    EXPECT_FALSE(msg_badread);

    EXPECT_EQ(MSG_ReadLong(), -1); // and takes neither of the two bytes left
    EXPECT_TRUE(msg_badread);
    EXPECT_EQ(MSG_ReadIntString(), 34);
    // Past the end the 16 bits read as -1, an eighth of which is -0.125.
    EXPECT_EQ(MSG_ReadCoord(), -0.125f);
    EXPECT_EQ(MSG_ReadFloat(), -1);
}

TEST(Message, OverflowIsFatalUnlessAllowed)
{
    MessageBuffer out{.maxsize = 8};
    SZ_Write(out, AsBytes("123456"));
    // Six bytes are in use, and four more would pass the limit of 8.
    EXPECT_EQ(FatalErrorOf([&] { MSG_WriteLong(out, 0); }),
              "SZ_GetSpace: overflow without allowoverflow set");

    out.allowoverflow = true;
    EXPECT_EQ(FatalErrorOf([&] { SZ_GetSpace(out, 9); }), "SZ_GetSpace: 9 is > full buffer size");
    // An allowed overflow empties the buffer first, so "123456" is lost and only the new text
    // remains.
    EXPECT_EQ(OutputOf([&] { SZ_Write(out, AsBytes("abcd")); }), "SZ_GetSpace: overflow\n");
    EXPECT_TRUE(out.overflowed);
    EXPECT_EQ(AsText(out.data), "abcd");
}

TEST(ByteReader, RefusesWhatLiesOutside)
{
    ByteReader reader(AsBytes("12345678"));
    EXPECT_THROW(reader.Slice(-1, 2), BadData);
    // 4 + INT64_MAX would overflow, so the check must not add the two.
    EXPECT_THROW(reader.Slice(4, INT64_MAX), BadData);
    EXPECT_THROW(reader.Seek(9), BadData);
    // 2^62 numbers of four bytes are 2^64 bytes, which would wrap to 0 and seem to fit. None of
    // the refused calls moves the position: the two numbers after them still find all eight bytes.
    EXPECT_THROW(reader.ReadArray<int32_t>(int64_t{1} << 62), BadData);
    EXPECT_EQ(reader.ReadArray<int32_t>(2).size(), 2u);
    EXPECT_THROW(reader.Read<char>(), BadData);
}

TEST(Math, AxesAreRightHandedAndPitchLooksDown)
{
    EXPECT_EQ(AngleToAxes({}).right, (Vec3{0, -1, 0}));
    const Axes axes = AngleToAxes({30, 90, 50});
    // Yaw 90 faces along y, and pitch 30 lowers the view by sin 30, or 0.5. Roll leaves the
    // forward axis alone.
    EXPECT_LT(Length(axes.forward - Vec3{0, std::sqrt(0.75f), -0.5f}), 1e-6);
    EXPECT_LT(Length(Cross(axes.right, axes.forward) - axes.up), 1e-6);
}

TEST(Math, BoxSides)
{
    // The second bit of signbits marks the negative y of the normal. The last box reaches from 0.6
    // * 5 = 3 in front to -0.8 * 5 = -4 behind, hence both sides.
    const MapPlane plane{.normal = {0.6f, -0.8f, 0}, .dist = 0, .type = 3, .signbits = 2};
    EXPECT_EQ(BoxOnPlaneSide({0, -5, 0}, {5, 0, 1}, plane), SIDE_FRONT); // touching
    EXPECT_EQ(BoxOnPlaneSide({-5, 1, 0}, {0, 5, 1}, plane), SIDE_BACK);
    EXPECT_EQ(BoxOnPlaneSide({0, 0, 0}, {5, 5, 1}, plane), SIDE_BOTH);
}

TEST(Math, ProductAppliesTheRightOperandFirst)
{
    // Scales first, then turns by 90 degrees: the x axis becomes (2, 0, 0) and then (0, 2, 0), the
    // first column of the result. The other order would give it a 3.
    EXPECT_EQ(MatMul3x3({{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}, {{{2, 0, 0}, {0, 3, 0}, {0, 0, 1}}}),
              (Matrix3x3{{{0, -3, 0}, {2, 0, 0}, {0, 0, 1}}}));
}

TEST(Math, FloorDivisionKeepsTheRemainderPositive)
{
    for (int numerator = -7; numerator <= 7; ++numerator) {
        // -7 gives -3 and 2, where the division of C++ gives -2 and -1.
        const auto [quotient, remainder] = FloorDivMod(numerator, 3);
        EXPECT_EQ(quotient * 3 + remainder, numerator);
        EXPECT_TRUE(remainder >= 0 && remainder < 3) << numerator;
    }
    EXPECT_EQ(FatalErrorOf([] { FloorDivMod(1, 0); }), "FloorDivMod: bad denominator 0\n");
    EXPECT_EQ(IntGcd(12, 18), 6);
}

TEST(Random, EveryRunStartsAlike)
{
    // Nothing seeds the generator here, so its first number is a fixed one.
    EXPECT_EQ(Sys_Rand(), 26696);
}

} // namespace
