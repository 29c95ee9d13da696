// The SSE2 loops against plain versions of themselves, bit for bit.
#include "models/palette.h"
#include "renderer/alias_raster.h"
#include "renderer/courtyard.h"
#include "renderer/depths.h"
#include "renderer/segments.h"
#include "renderer/spans.h"
#include "renderer/stage.h"
#include "renderer/surface_blocks.h"
#include "renderer/surface_cache.h"
#include "renderer/surface_light.h"
#include "renderer/turbulence.h"

#include <numeric>
#include <random>

namespace {

// Checks the renderer's inner loops by computing the same pixels, depths and light slowly, one
// value at a time, and comparing the results exactly. The Plain functions repeat the rounding and
// clamping of the fast loops as well as their formulas, so a change of rounding on either side
// fails a test. Most tests draw random input from a generator with a fixed seed into the real
// frame buffer and read it back. Where a loop has an AVX2 form, d_avx2 chooses it, and DrawersTest
// puts that switch back afterwards.
Bytes PlainTexturedSpan(const Span& span, const SpanSetup& setup)
{
    float sz = setup.sz.At(span.u, span.v);
    float tz = setup.tz.At(span.u, span.v);
    float iz = setup.iz.At(span.u, span.v);
    const auto divide = [&](float over_z, int32_t bias, int32_t least, int32_t most) {
        // Turns a value over z into a 16.16 texel coordinate: 0.5 at an iz of 0.01 gives 65536 /
        // 0.01 * 0.5 = 50 << 16, texel 50. The bias is added in 64 bits and the sum then cut to
        // 32, so a huge quotient wraps before it is clamped instead of overflowing.
        return std::clamp(static_cast<int32_t>(int64_t{ToInt(65536 / iz * over_z)} + bias), least,
                          most);
    };
    int32_t s = divide(sz, setup.sbias, 0, setup.smax);
    int32_t t = divide(tz, setup.tbias, 0, setup.tmax);

    Bytes pixels;
    for (int left = span.count; left > 0;) {
        const auto address = reinterpret_cast<uintptr_t>(D_PixelAt(span.u, span.v)) + pixels.size();
        // Pieces end where the frame's address is a multiple of 8, not every 8 pixels from the
        // span's start. A span that begins at an address ending in 5 modulo 8 has a first piece of
        // 3 pixels. Perspective is exact only at the ends of pieces, so other cuts would give
        // other texels.
        const int length = std::min(left, 8 - static_cast<int>(address % 8));
        left -= length;
        // A short piece at the end of the span is measured to its own last pixel, the others to
        // the first pixel of the next piece. A last piece of one pixel has a reach of 0, which is
        // why the division below uses at least 1.
        const int reach = length < 8 && left == 0 ? length - 1 : length;

        sz += setup.sz.stepu * static_cast<float>(reach);
        tz += setup.tz.stepu * static_cast<float>(reach);
        iz += setup.iz.stepu * static_cast<float>(reach);
        // The far end is kept at 8 or more because the shift by 3 rounds down. From s = 1 to an
        // end of 0 the step would be -1, the eighth pixel would lie at -6, and >> 16 would make
        // that column -1.
        const int32_t s_end = divide(sz, setup.sbias, 8, setup.smax);
        const int32_t t_end = divide(tz, setup.tbias, 8, setup.tmax);
        const auto step = [&](int32_t change) {
            // The two divisions differ for negative changes: -9 >> 3 is -2, while -9 / 8 is -1.
            return length == 8 ? change >> 3 : change / std::max(reach, 1);
        };
        for (int i = 0; i < length; i++) {
            const int column = (s + i * step(s_end - s)) >> 16;
            const int row = (t + i * step(t_end - t)) >> 16;
            pixels.push_back(setup.source[row * setup.sourcewidth + column]);
        }
        // The next piece starts from the divided end, not from the last stepped value, so rounding
        // errors do not add up along the span.
        s = s_end;
        t = t_end;
    }
    return pixels;
}

std::vector<int16_t> PlainDepthSpan(const Span& span, const ScreenPlane& iz)
{
    // An entry is the upper half of a 16.16 number: an iz of 0.01 gives 327.68, stored as 327. The
    // sum is unsigned so that it wraps where extreme input takes it out of range, and a negative
    // step still counts down. The origin is scaled in double but the step in float, a difference
    // that shows in the low bits.
    uint64_t depth = ToInt64(iz.At(span.u, span.v) * 32768.0 * 65536);
    const uint64_t step = ToInt64(iz.stepu * 32768 * 65536);
    std::vector<int16_t> entries;
    for (int i = 0; i < span.count; i++, depth += step)
        entries.push_back(static_cast<int16_t>(depth >> 16));
    return entries;
}

// One channel of the light on one texel of a face's block.
int PlainLight(const MapSurface& face, std::span<const int32_t> light, int channel, int mip, int x,
               int y)
{
    // Light samples lie 16 texels apart at mip 0 and 2 apart at mip 3.
    const int shift = 4 - mip;
    const int last = (1 << shift) - 1;
    const int channels = face.rgbsamples ? 3 : 1;
    const auto side = [&](int column) {
        const auto sample = [&](int row) {
            return light[(row * face.SamplesAlong(0) + column) * channels + channel];
        };
        const int top = sample(y >> shift);
        // Down a column the light starts exactly at the upper sample. The step is shifted before
        // it is multiplied, so its remainder is lost, and multiplying first would give other
        // values.
        return top + (y & last) * ((sample((y >> shift) + 1) - top) >> shift);
    };
    const int right = side((x >> shift) + 1);
    // Across a row the light is counted back from the right sample. With 160 on the left and 0 on
    // the right at mip 0, the step is 10: the last texel gets 0 and the first 150, one step short
    // of the left sample.
    return right + (last - (x & last)) * ((side(x >> shift) - right) >> shift);
}

Bytes PlainSurface(const MapSurface& face, int mip)
{
    std::vector<int32_t> light(face.SamplesAlong(0) * face.SamplesAlong(1) *
                               (face.rgbsamples ? 3 : 1));
    (face.rgbsamples ? R_BuildLightMapColored : R_BuildLightMap)(face, light, R_WorldView());

    const MapTexture& texture = *face.texinfo->texture;
    const int width = texture.width >> mip;
    const int height = texture.height >> mip;
    Bytes pixels;
    for (int y = 0; y < face.extents[1] >> mip; y++) {
        for (int x = 0; x < face.extents[0] >> mip; x++) {
            // Adding many widths keeps the left side of % positive for faces that start at
            // negative coordinates: -72 on a texture 48 wide becomes texel 24.
            const int s = ((face.texmins[0] >> mip) + x + width * 65536) % width;
            const int t = ((face.texmins[1] >> mip) + y + height * 65536) % height;
            const uint8_t texel = texture.Mip(mip)[t * width + s];
            const auto lit = [&](int channel) {
                const int brightness = PlainLight(face, light, channel, mip, x, y);
                // A brightness of 1 << 15 leaves the colour as it is. Stronger light is capped at
                // 255, or it would spill into the neighbouring channel of the table index below.
                return std::min(host_palette[3 * texel + channel] * brightness >> 15, 255);
            };
            // In grey light the high byte picks the colormap's row and the texel its column: light
            // 0x1234 on texel 7 reads entry 0x1207. In coloured light, texels from 224 on glow and
            // skip the light altogether.
            if (!face.rgbsamples)
                pixels.push_back(
                    host_colormap[(PlainLight(face, light, 0, mip, x, y) & 0xFF00) + texel]);
            else
                pixels.push_back(texel < 224 ? r_table24to8[lit(0) << 16 | lit(1) << 8 | lit(2)]
                                             : texel);
        }
    }
    return pixels;
}

// The loops that the processor can run: SSE2, and AVX2 where it has it.
std::vector<bool> Paths()
{
    return D_ProcessorHasAvx2() ? std::vector{false, true} : std::vector{false};
}

class DrawersTest : public Stage {
protected:
    void TearDown() override
    {
        // Done here and not at the end of each test, because a failed ASSERT leaves the test body
        // at once, possibly with the slower path still chosen.
        d_avx2 = D_ProcessorHasAvx2();
        Stage::TearDown();
    }
};

// The extremes, whole quotients and their neighbours, and numbers from all over the range.
TEST(ShortQuotientTest, TruncatesAsIntegerDivisionDoes)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX);
    for (int divisor = 1; divisor <= MAX_SHORT_DIVISOR; divisor++) {
        std::vector<int32_t> numerators = {0, 1, -1, INT32_MAX, INT32_MIN, INT32_MIN + 1};
        for (const int64_t whole : {int64_t{1}, int64_t{65536}, int64_t{INT32_MAX / divisor}}) {
            for (const int64_t sign : {1, -1}) {
                // Worked out in 64 bits, since for a divisor of 1 the largest whole quotient plus
                // 1 is 2^31, which the cast wraps to INT32_MIN.
                for (const int64_t nudge : {-1, 0, 1})
                    numerators.push_back(static_cast<int32_t>(sign * whole * divisor + nudge));
            }
        }
        for (int i = 0; i < 20000; i++)
            numerators.push_back(any(random));

        // Neighbours overlap from one pair to the next, so apart from the first and last each
        // numerator is divided once as t and once as s.
        for (size_t i = 0; i + 1 < numerators.size(); i++) {
            const TexCoord numerator = {numerators[i], numerators[i + 1]};
            const TexCoord quotient = ShortQuotient(numerator, divisor);
            ASSERT_EQ(quotient.s, numerator.s / divisor) << numerator.s << " / " << divisor;
            ASSERT_EQ(quotient.t, numerator.t / divisor) << numerator.t << " / " << divisor;
        }
    }
}

TEST_F(DrawersTest, SpansMatchThePlainLoopsAndStayInsideTheirRun)
{
    LoadLevel(formats::BoxRoom());
    Resize(1280, 200);
    Draw({0, 0, 64});

    std::mt19937 random;
    // Maps the generator's 32 bits to the range from -size to size.
    const auto around_zero = [&](float size) { return size * (random() / 0x1p31f - 1); };
    constexpr float SPOILERS[] = {0, NAN, INFINITY, -1e30f, 1e-30f, 100};

    for (int round = 0; round < 20000; round++) {
        const int width = 1 + static_cast<int>(random() % 40);
        const int height = 1 + static_cast<int>(random() % 40);
        Bytes source(width * height + 1);
        // Counting bytes give neighbouring texels different values, so a coordinate that is off by
        // one texel shows.
        std::iota(source.begin(), source.end(), 0);
        // The biases put the middle of the texture at coordinate 0, and the limits are the last
        // coordinates inside it: for a width of 40, smax >> 16 is 39. Over a long span iz can pass
        // through zero, as 0.01 - 1000 * 0.00004 is negative, so the clamps are put to use even
        // without a spoiler.
        SpanSetup setup{.source = source.data(),
                        .sourcewidth = width,
                        .sz = {around_zero(0.1f), around_zero(0.001f), around_zero(0.001f)},
                        .tz = {around_zero(0.1f), around_zero(0.001f), around_zero(0.001f)},
                        .iz = {0.01f, around_zero(0.00004f), around_zero(0.00004f)},
                        .sbias = width << 15,
                        .tbias = height << 15,
                        .smax = (width << 16) - 1,
                        .tmax = (height << 16) - 1};
        if (round % 8 == 0) {
            float* const targets[] = {&setup.sz.origin, &setup.tz.stepu, &setup.iz.origin,
                                      &setup.iz.stepu};
            *targets[random() % 4] = SPOILERS[random() % 6];
        }

        // Starting at column 1 leaves room to look at the pixel before the span, and 100 + 1100 =
        // 1200 stays inside the 1280 columns for the one after it. One round in seven may take a
        // long span, the others stay at 40 pixels or fewer.
        const Span span{1 + static_cast<int>(random() % 100), static_cast<int>(random() % 200),
                        1 + static_cast<int>(random() % (round % 7 ? 40 : 1100))};
        uint8_t* const pixels = D_PixelAt(span.u, span.v);
        int16_t* const depths = D_DepthAt(span.u, span.v);
        // Copies the pixel and the depth on either side of the span, which have to be the same
        // after both loops have run.
        const auto neighbours = [&] {
            return std::tuple(pixels[-1], pixels[span.count], depths[-1], depths[span.count]);
        };
        const auto before = neighbours();

        for (const bool avx2 : Paths()) {
            d_avx2 = avx2;
            D_TexturedSpans8(&span, setup);
            D_DepthRun(depths, span.count, D_DepthRamp(setup.iz, span.u, span.v));
            ASSERT_EQ(Bytes(pixels, pixels + span.count), PlainTexturedSpan(span, setup))
                << round << ' ' << avx2;
            ASSERT_EQ(std::vector(depths, depths + span.count), PlainDepthSpan(span, setup.iz))
                << round << ' ' << avx2;
            ASSERT_EQ(neighbours(), before) << round << ' ' << avx2;
        }
    }
}

// Rows cut into spans of several planes, as the sweep leaves them, with depths needed in random
// boxes and changed by whatever is drawn there next.
TEST_F(DrawersTest, NotedDepthsAreWrittenWhereNeededAndNeverAgain)
{
    constexpr int16_t UNWRITTEN = 7777;
    constexpr int16_t NEARER = 1234;
    constexpr int UNTOUCHED_ROW = 150;
    std::mt19937 random;
    for (const int width : {1280, 9000}) { // 9000 is wider than 64 of the least blocks
        Resize(width, 200);
        // The marker goes in before anything is noted, so an entry that still holds it afterwards
        // was not written by the depth code.
        std::fill_n(d_depthtarget, width * 200, UNWRITTEN);
        D_BeginDepths();

        std::vector<ScreenPlane> planes(6);
        for (ScreenPlane& plane : planes)
            plane = {0.01f + random() % 100 / 1e4f, (random() % 100 - 50) / 1e6f, 0};
        std::vector<std::vector<Span>> spans(planes.size());
        std::vector<int16_t> expected(width * 200);
        for (int v = 0; v < 200; v++) {
            // The spans fill each row without gaps or overlaps, which gives each pixel exactly one
            // plane and so one expected depth.
            for (int u = 0; u < width;) {
                const int count = std::min(1 + static_cast<int>(random() % 300), width - u);
                const size_t plane = random() % planes.size();
                spans[plane].push_back({u, v, count});
                std::ranges::copy(PlainDepthSpan(spans[plane].back(), planes[plane]),
                                  &expected[v * width + u]);
                u += count;
            }
        }
        for (size_t plane = 0; plane < planes.size(); plane++) {
            // Linked only now that the lists are complete, because a growing vector moves its
            // spans and would leave the pointers dangling.
            for (size_t i = 0; i + 1 < spans[plane].size(); i++)
                spans[plane][i].next = &spans[plane][i + 1];
            D_NoteDepths(spans[plane].data(), planes[plane]);
        }

        std::vector<bool> needed(width * 200);
        for (int box = 0; box < 300; box++) {
            // Boxes may hang over all four sides of the frame and may be empty. Right and bottom
            // are exclusive.
            const int left = static_cast<int>(random() % width) - 20;
            const int top = static_cast<int>(random() % 200) - 20;
            const int right = left + static_cast<int>(random() % 200);
            const int bottom = top + static_cast<int>(random() % 40);
            // Boxes that would touch this row are dropped, so its depths are never asked for and
            // have to keep the marker.
            if (top <= UNTOUCHED_ROW && bottom > UNTOUCHED_ROW)
                continue;
            D_NeedDepths(left, top, right, bottom);
            for (int v = std::max(top, 0); v < std::min(bottom, 200); v++) {
                for (int u = std::max(left, 0); u < std::min(right, width); u++) {
                    needed[v * width + u] = true;
                    // Stands for something drawn in front after the depths were asked for. When a
                    // later box covers the same pixel, writing the noted depth a second time would
                    // wipe this value out and fail the comparison below.
                    if (random() % 50 == 0)
                        d_depthtarget[v * width + u] = expected[v * width + u] = NEARER;
                }
            }
        }
        for (int v = 0; v < 200; v++) {
            for (int u = 0; u < width; u++) {
                const int16_t depth = d_depthtarget[v * width + u];
                if (needed[v * width + u])
                    ASSERT_EQ(depth, expected[v * width + u]) << width << ' ' << u << ' ' << v;
                else if (v == UNTOUCHED_ROW)
                    ASSERT_EQ(depth, UNWRITTEN) << width << ' ' << u;
                else
                    ASSERT_TRUE(depth == UNWRITTEN || depth == expected[v * width + u])
                        << width << ' ' << u << ' ' << v;
            }
        }
    }
}

TEST_F(DrawersTest, LiquidLightMatchesThePlainFilter)
{
    LoadLevel(formats::BoxRoom());
    Draw({0, 0, 64});
    // Each entry now holds the number of its own row, so a drawn pixel shows the high byte of its
    // light whatever the texel is.
    for (size_t i = 0; i < host_colormap.size(); i++)
        host_colormap[i] = i / PALETTE_COLORS;

    std::mt19937 random;
    constexpr int SIDE = 12;
    std::vector<int32_t> samples(SIDE * SIDE);
    const Bytes texture(size_t{48} * 16);
    const auto blend = [](int from, int to, int at) {
        // The low 16 bits of the coordinate are the weight. Samples differ by at most 16256, and
        // 16256 * 65535 still fits in an int.
        return from + (to - from) * (at & 0xFFFF) / 65536;
    };

    // Seen head on and in steps of 1/64 texel, so that no coordinate is rounded.
    for (int round = 0; round < 300; round++) {
        std::generate(samples.begin(), samples.end(), [&] { return 64 + random() % 16257; });
        // At most 48/64 of a texel per pixel, so 99 steps from texel 88 stay between 13 and 163.
        // With 16 texels to a sample that is sample 10 at most, which leaves its right and lower
        // neighbours inside the 12 by 12 grid.
        const int s_step = static_cast<int>(random() % 97) - 48;
        const int t_step = static_cast<int>(random() % 97) - 48;
        const SpanSetup setup{.source = texture.data(),
                              .sourcewidth = 48,
                              .sourceheight = 16,
                              .sz = {88, static_cast<float>(s_step) / 64},
                              .tz = {88, static_cast<float>(t_step) / 64},
                              .iz = {1},
                              .smax = LIQUID_MAX,
                              .tmax = LIQUID_MAX};
        const Span span{0, 0, 1 + round % 100};
        for (const bool avx2 : Paths()) {
            d_avx2 = avx2;
            D_LitWarpedSpans(&span, setup, {samples.data(), SIDE, SIDE});
            for (int x = 0; x < span.count; x++) {
                // The coordinate in 16.16 samples: the start at texel 88 becomes 88 * 64 * 64 =
                // 360448, which is sample 5.5.
                const int s = (88 * 64 + x * s_step) * 64;
                const int t = (88 * 64 + x * t_step) * 64;
                const int32_t* corner = &samples[(t >> 16) * SIDE + (s >> 16)];
                const int light = blend(blend(corner[0], corner[1], s),
                                        blend(corner[SIDE], corner[SIDE + 1], s), t);
                ASSERT_EQ(Pixel(x, 0), light >> 8) << round << ' ' << x << ' ' << avx2;
            }
        }
    }

    // A face with a single sample has no neighbours to blend with.
    const std::vector<int32_t> single{20 << 8};
    const Span span{0, 0, 40};
    // The span runs from s = -5 up to 34 and from t = 9 down to -30, past the sample on both
    // sides, and still has to show row 20 throughout.
    D_LitWarpedSpans(&span,
                     {texture.data(), 48, 16, {-5, 1}, {9, -1}, {1}, 0, 0, LIQUID_MAX, LIQUID_MAX},
                     {single.data(), 1, 1});
    EXPECT_THAT(Bytes(vid.buffer, vid.buffer + span.count), testing::Each(20));
}

// In perspective, where coordinates are rounded and segments cross between samples anywhere.
TEST_F(DrawersTest, LitLiquidsAreAlikeOnEitherPath)
{
    if (!D_ProcessorHasAvx2())
        GTEST_SKIP() << "the processor has no AVX2";
    LoadLevel(formats::BoxRoom());
    Resize(640, 200);
    Draw({0, 0, 64});

    std::mt19937 random;
    const auto around = [&](float size) { return size * (random() / 0x1p31f - 1); };
    std::vector<int32_t> samples(9 * 5);
    Bytes texture(size_t{64} * 64);
    // Passed by reference, because a copied generator would leave this one where it was, and the
    // samples would then repeat the texture's numbers.
    std::generate(texture.begin(), texture.end(), std::ref(random));

    for (int round = 0; round < 3000; round++) {
        std::generate(samples.begin(), samples.end(), [&] { return 64 + random() % 16257; });
        const SpanSetup setup{.source = texture.data(),
                              .sourcewidth = 64,
                              .sourceheight = 64,
                              .sz = {around(100), around(0.3f), around(0.3f)},
                              .tz = {around(100), around(0.3f), around(0.3f)},
                              .iz = {0.5f + around(0.4f), around(0.001f), around(0.001f)},
                              .sbias = LIQUID_BIAS,
                              .tbias = LIQUID_BIAS,
                              .smax = LIQUID_MAX,
                              .tmax = LIQUID_MAX};
        const Span span{static_cast<int>(random() % 40), static_cast<int>(random() % 200),
                        1 + static_cast<int>(random() % 600)};
        const LiquidLight light{
            samples.data(), 9, 5, {static_cast<int32_t>(random() % 0x80000), 0}};
        uint8_t* const pixels = D_PixelAt(span.u, span.v);

        std::vector<Bytes> drawn;
        for (const bool avx2 : {false, true}) {
            d_avx2 = avx2;
            D_LitWarpedSpans(&span, setup, light);
            // Copied out at once, since the second path draws over the same pixels.
            drawn.emplace_back(pixels, pixels + span.count);
        }
        ASSERT_EQ(drawn[0], drawn[1]) << round;
    }
}

TEST_F(DrawersTest, RipplesMatchThePlainLoop)
{
    LoadLevel(formats::BoxRoom());
    Resize(640, 200);
    Draw({0, 0, 64});

    std::mt19937 random;
    constexpr std::pair<int, int> SIZES[] = {{64, 64}, {16, 256}, {2048, 16}, {4096, 16}, {48, 32}};
    const auto ripple = [](int at) {
        // The ripple depends on the time and on the whole texel of the other coordinate. The sum
        // may pass 127, which does no harm as the sine repeats after 128 entries. Entry 32 gives
        // the largest shift, about 16 texels, and none is below 0.
        const int entry = ToInt(cl.time * 20) % 128 + (at >> 16 & 127);
        return ToInt((std::sin(entry * 3.14159 * 2 / 128) * 8 + 8) * 65536);
    };

    // Seen head on and in steps of 1/16 texel, so that no coordinate is rounded.
    for (int round = 0; round < 200; round++) {
        const int width = SIZES[round % 5].first;
        const int height = SIZES[round % 5].second;
        Bytes texture(width * height);
        std::generate(texture.begin(), texture.end(), std::ref(random));
        const int s_step = static_cast<int>(random() % 97) - 48;
        const int t_step = static_cast<int>(random() % 97) - 48;
        const Span span{0, 0, 1 + static_cast<int>(random() % 600)};
        // Set before drawing, as the loop under test and the ripple above both read the clock.
        cl.time = round * 0.37;
        D_WarpedSpans(&span, {.source = texture.data(),
                              .sourcewidth = width,
                              .sourceheight = height,
                              .sz = {4100, static_cast<float>(s_step) / 16},
                              .tz = {4100, static_cast<float>(t_step) / 16},
                              .iz = {1},
                              .smax = LIQUID_MAX,
                              .tmax = LIQUID_MAX});

        for (int x = 0; x < span.count; x++) {
            const auto place = [x](int step, int size) {
                // Coordinates are in sixteenths of a texel until the factor 4096 makes them 16.16.
                // They wrap to twice the texture's size only at the start of each 16 pixels and
                // run on unwrapped in between. At 3 texels a pixel, a span going backwards from
                // 4100 stays above 2300, so % meets no negative number.
                return (4100 * 16 + x / 16 * 16 * step) % (32 * size) * 4096 + x % 16 * step * 4096;
            };
            const int s = place(s_step, width);
            const int t = place(t_step, height);
            // Between two wraps a coordinate can fall 15 * 3 = 45 texels below zero. Four times
            // the smallest size is 64, enough to bring it back above.
            const int column = (((s + ripple(t)) >> 16) + 4 * width) % width;
            const int row = (((t + ripple(s)) >> 16) + 4 * height) % height;
            ASSERT_EQ(Pixel(x, 0), texture[row * width + column]) << round << ' ' << x;
        }
    }
}

TEST_F(DrawersTest, ColoredTrianglesMatchThePlainShader)
{
    LoadLevel(formats::BoxRoom(), Lighting::Colored);
    Draw({0, 0, 64});

    std::mt19937 random;
    Bytes skin(PALETTE_COLORS + 1);
    std::iota(skin.begin(), skin.end(), 0);
    const AliasRasterizer<ColoredAliasShader> raster{{}, skin.data(), PALETTE_COLORS + 1, 1};
    const auto any_light = [&] { return static_cast<int>(random() % (4 << 15)); };

    // The top row has every texel once, under light that changes by whole steps.
    for (int round = 0; round < 300; round++) {
        const std::array first{any_light(), any_light(), any_light()};
        std::array<int, 3> step;
        // Each channel heads for a second random light, and the rounded step keeps all of the row
        // between the two, so no light turns negative or passes the maximum.
        for (int i = 0; i < 3; i++)
            step[i] = (any_light() - first[i]) / PALETTE_COLORS;
        const auto light_at = [&](int x) {
            return std::array{first[0] + x * step[0], first[1] + x * step[1],
                              first[2] + x * step[2]};
        };
        const auto vertex = [&](int u, int v) {
            const auto [red, green, blue] = light_at(u);
            return ProjectedVertex<ColoredAliasShader>{
                u, v, {u << 16, 0, INT32_MAX, red, green, blue}};
        };
        // The third vertex lies below the first, with the same texel and light, so both change
        // only from left to right.
        raster.D_RasterizeTriangle(vertex(0, 0), vertex(PALETTE_COLORS, 0), vertex(0, 2));
        for (int x = 0; x < PALETTE_COLORS; x++)
            ASSERT_EQ(Pixel(x, 0), raster.shader(x, light_at(x))) << round << ' ' << x;
    }
}

TEST_F(DrawersTest, LitSurfacesMatchThePlainLoopAtEveryMipLevel)
{
    // Walls at -72, -40, 88 and 56 fall halfway between multiples of 16, where the light samples
    // lie, and the negative ones test the wrapping of texture coordinates.
    formats::Map map = formats::BoxRoom({-72, -40, 0}, {88, 56, 96});
    std::mt19937 random;
    // Any byte may come up, so the walls have glowing texels as well as ordinary ones.
    map.textures["wall"] = formats::Paint(48, 32, [&](int, int) { return random(); });
    const formats::MapFiles files = formats::BuildMap(map);

    // Light that leaps from black to far beyond white between neighbouring samples.
    Bytes samples(files.lit.size() - 8);
    std::generate(samples.begin(), samples.end(), std::ref(random));
    cl_lightstyles[0].map = "p";

    for (const Lighting lighting : {Lighting::Grey, Lighting::Colored}) {
        LoadLevel({files.bsp, formats::WriteLit(samples)}, lighting);
        // A dynamic light that comes, wanders and goes renews only parts of what is cached.
        for (const float x : {1000, -60, -20, 70, 1000}) {
            cl_dynamic_lights = {{{x, x / 2, 16}, 50, 10}};
            Draw({0, 0, 48});
            // Takes in the faces and mip levels that the frame itself did not draw.
            for (MapSurface& face : cl.worldmodel->surfaces) {
                for (int mip = 0; mip < MIP_LEVELS; mip++) {
                    const Bytes expected = PlainSurface(face, mip);
                    const uint8_t* built =
                        D_BuildCachedSurface(face, *face.texinfo->texture, mip, R_WorldView());
                    ASSERT_EQ(Bytes(built, built + expected.size()), expected) << x << ' ' << mip;
                }
            }
        }
    }
}

// The light ends exactly where its padding does, so that the sanitizers see any read beyond it.
TEST_F(DrawersTest, ColoredBlocksReadNoLightPastTheirPadding)
{
    LoadLevel(formats::BoxRoom(), Lighting::Colored);
    Draw({0, 0, 48});
    for (const MapSurface& face : cl.worldmodel->surfaces) {
        // Without coloured samples PlainSurface would take its grey branch, and the comparison
        // would mean nothing.
        ASSERT_NE(face.rgbsamples, nullptr);
        const size_t entries = size_t{3} * face.SamplesAlong(0) * face.SamplesAlong(1);
        std::vector<int32_t> light(entries + LIGHT_BUFFER_PADDING);
        // The builder is handed only the real entries. The padding after them stays zero and is
        // there for the block loops, which may read beyond the last sample.
        R_BuildLightMapColored(face, {light.data(), entries}, R_WorldView());
        for (int mip = 0; mip < MIP_LEVELS; mip++) {
            Bytes built((face.extents[0] >> mip) * (face.extents[1] >> mip));
            R_DrawSurfaceBlocks({.face = face,
                                 .texture = *face.texinfo->texture,
                                 .light = light.data(),
                                 .dest = built.data(),
                                 .changed = {0, 0, face.SamplesAlong(0), face.SamplesAlong(1)}},
                                mip);
            ASSERT_EQ(built, PlainSurface(face, mip)) << mip;
        }
    }
}

} // namespace
