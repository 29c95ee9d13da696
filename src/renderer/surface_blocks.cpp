// A block is the square of texels between four light samples. Its light is stepped down both sides,
// and along each row from right to left, with shifts in place of divisions.
#include "renderer/surface_blocks.h"

#include "models/palette.h"
#include "renderer/color_lookup.h"
#include "renderer/video.h"

#include <emmintrin.h>

namespace {

struct Block {
    uint8_t* dest;
    int destrow;
    const uint8_t* source;
    int sourcerow;
    const int32_t* light; // at its top left corner
    int lightrow;
};

// Steps the light of a block 1 << SHIFT texels wide down both of its sides, and calls
// row(y, light, step) for each row, with the light at its right end and the step leftwards.
template <int SHIFT, typename Shader, typename Row>
void ForEachRow(const Block& block, Row row)
{
    auto left = Shader::Load(block.light);
    auto right = Shader::Load(block.light + Shader::CHANNELS);
    const auto left_step = (Shader::Load(block.light + block.lightrow) - left) >> SHIFT;
    const auto right_step =
        (Shader::Load(block.light + block.lightrow + Shader::CHANNELS) - right) >> SHIFT;

    for (int y = 0; y < 1 << SHIFT; y++) {
        row(y, right, (left - right) >> SHIFT);
        left += left_step;
        right += right_step;
    }
}

class GreyShader {
public:
    using Light = int32_t;
    static constexpr int CHANNELS = 1;

    static Light Load(const int32_t* sample) { return *sample; }

    template <int SHIFT>
    void DrawBlock(Block block) const
    {
        ForEachRow<SHIFT, GreyShader>(block, [&](int y, Light light, Light step) {
            DrawRow<1 << SHIFT>(block.dest + y * block.destrow, block.source + y * block.sourcerow,
                                light, step);
        });
    }

private:
    template <int SIDE>
    void DrawRow(uint8_t* dest, const uint8_t* source, Light light, Light step) const
    {
#pragma GCC unroll 16
        for (int x = SIDE - 1; x >= 0; x--, light += step)
            dest[x] = colormap_[(light & COLORMAP_ROW_MASK) + source[x]];
    }

    const uint8_t* colormap_ = vid.colormap;
};

// A brightness in each of the first three 32-bit lanes: blue, green and red, the order in which
// ColorLookup takes their bytes.
struct ColorLanes {
    __m128i lanes;

    ColorLanes operator-(ColorLanes other) const { return {_mm_sub_epi32(lanes, other.lanes)}; }
    ColorLanes operator>>(int shift) const { return {_mm_srai_epi32(lanes, shift)}; }
    void operator+=(ColorLanes other) { lanes = _mm_add_epi32(lanes, other.lanes); }
};

// The low 16 bits of each lane of both.
__m128i PackLowHalves(__m128i first, __m128i second)
{
    const auto low_half = [](__m128i v) { return _mm_srai_epi32(_mm_slli_epi32(v, 16), 16); };
    return _mm_packs_epi32(low_half(first), low_half(second));
}

// A channel is min(255, color * light >> 15). With the colour doubled beforehand, that is the high
// half of a 16-bit product, packed with saturation.
class ColoredShader {
public:
    using Light = ColorLanes;
    static constexpr int CHANNELS = COLOR_CHANNELS;

    static Light Load(const int32_t* sample)
    {
        const __m128i rgb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sample));
        return {_mm_shuffle_epi32(rgb, _MM_SHUFFLE(3, 0, 1, 2))};
    }

    // A row alone has too few colours for enough reads of the large table to be under way at
    // once, so those of the whole block are found first, with their entries fetched ahead, and
    // only then looked up.
    template <int SHIFT>
    void DrawBlock(Block block) const
    {
        constexpr int SIDE = 1 << SHIFT;
        std::array<uint32_t, SIDE * SIDE> colors;
        ForEachRow<SHIFT, ColoredShader>(block, [&](int y, Light light, Light step) {
            FindColors<SIDE>(&colors[y * SIDE], block.source + y * block.sourcerow, light, step);
        });

        const ColorLookup lookup = lookup_;
        for (int y = 0; y < SIDE; y++) {
            const uint8_t* const source = block.source + y * block.sourcerow;
            uint8_t* const dest = block.dest + y * block.destrow;
#pragma GCC unroll 16
            for (int x = 0; x < SIDE; x++) {
                const uint8_t texel = source[x];
                dest[x] = texel < LIT_COLORS ? lookup.At(colors[y * SIDE + x]) : texel;
            }
        }
    }

private:
    // The table's index of each texel of a row, lit.
    template <int SIDE>
    void FindColors(uint32_t* colors, const uint8_t* source, Light light, Light step) const
    {
        const __m128i double_step = _mm_add_epi32(step.lanes, step.lanes);
        const __m128i pair_step = PackLowHalves(double_step, double_step);
        __m128i pair_light = PackLowHalves(light.lanes, _mm_add_epi32(light.lanes, step.lanes));

#pragma GCC unroll 8
        for (int x = SIDE - 1; x > 0; x -= 2) {
            const __m128i texels = _mm_set_epi64x(doubled_[source[x - 1]], doubled_[source[x]]);
            const __m128i lit = _mm_mulhi_epu16(texels, pair_light);
            // An unlit texel has the colour 0, whose entry costs nothing to fetch.
            const auto [right, left] = ColorLookup::IndicesOfTwo(_mm_packus_epi16(lit, lit));
            colors[x] = right;
            colors[x - 1] = left;
            lookup_.Prefetch(right);
            lookup_.Prefetch(left);
            pair_light = _mm_add_epi16(pair_light, pair_step);
        }
    }

    // Twice each palette colour, in the 16-bit lanes that match the light's.
    static const int64_t* DoubledPalette()
    {
        static const auto palette = [] {
            std::array<int64_t, PALETTE_COLORS> colors{};
            for (int i = 0; i < LIT_COLORS; i++) {
                const Rgb color = PaletteColor(i);
                colors[i] = 2 * (int64_t{color.red} << 32 | color.green << 16 | color.blue);
            }
            return colors;
        }();
        return palette.data();
    }

    const int64_t* doubled_ = DoubledPalette();
    ColorLookup lookup_;
};

template <int MIP, typename Shader>
void R_DrawSurfaceBlock(const Shader& shader, Block block)
{
    shader.template DrawBlock<LIGHT_SHIFT - MIP>(block);
}

// The texture repeats. Its sides and the face's first texel are multiples of the block's side, so
// no block lies across a seam.
template <int MIP, typename Shader>
void DrawBlocks(const SurfaceBuildState& build)
{
    constexpr int SIDE = LIGHT_SAMPLE_SPACING >> MIP;

    const Shader shader;
    const MapSurface& face = build.face;
    const int width = face.extents[0] >> MIP;
    const int height = face.extents[1] >> MIP;
    const int texture_width = build.texture.width >> MIP;
    const int texture_height = build.texture.height >> MIP;
    const int lightrow = face.SamplesAlong(0) * Shader::CHANNELS;
    const auto wrap = [](int texel, int size) { return (texel % size + size) % size; };
    const int first_s = wrap(face.texmins[0] >> MIP, texture_width);
    const SampleRect changed = build.changed;

    for (int y = 0; y < height; y += SIDE) {
        if (y / SIDE + 1 < changed.top || y / SIDE > changed.bottom)
            continue;
        const int t = wrap((face.texmins[1] >> MIP) + y, texture_height);
        const uint8_t* const source = build.texture.Mip(MIP) + t * texture_width;
        const int32_t* light = build.light + y / SIDE * lightrow;
        uint8_t* const dest = build.dest + y * width;

        for (int x = 0, s = first_s; x < width; x += SIDE, light += Shader::CHANNELS) {
            if (x / SIDE + 1 >= changed.left && x / SIDE <= changed.right)
                R_DrawSurfaceBlock<MIP>(
                    shader, {dest + x, width, source + s, texture_width, light, lightrow});
            s = s + SIDE < texture_width ? s + SIDE : 0;
        }
    }
}

template <typename Shader>
constexpr std::array DRAWERS = {DrawBlocks<0, Shader>, DrawBlocks<1, Shader>, DrawBlocks<2, Shader>,
                                DrawBlocks<3, Shader>};

} // namespace

void R_DrawSurfaceBlocks(const SurfaceBuildState& build, int mip)
{
    (build.face.rgbsamples ? DRAWERS<ColoredShader> : DRAWERS<GreyShader>)[mip](build);
}
