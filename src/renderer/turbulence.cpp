// Ripples are lookups displaced by a sine table, which scrolls with the client's time.
#include "renderer/turbulence.h"

#include "renderer/surface_light.h"
#include "renderer/target.h"
#include "renderer/video.h"
#include "renderer/view.h"
#include "scene/scene.h"

#include <bit>
#include <emmintrin.h>
#include <vector>

namespace {

constexpr int CYCLE = 128;          // table entries in one wave
constexpr int SCROLL_SPEED = 20;    // entries per second
constexpr int RIPPLE_AMPLITUDE = 8; // texels
constexpr int WARP_AMPLITUDE = 3;   // pixels of the frame
constexpr int WARP_MARGIN = 2 * WARP_AMPLITUDE;
constexpr int SEGMENT_SHIFT = 4;
constexpr int SEGMENT = 1 << SEGMENT_SHIFT;

// Both swing about their amplitude, so that no entry is negative.
std::vector<int32_t> r_turbsin;
std::vector<int32_t> r_turbsin_small;

// The draw target's offset for each row and column of the screen's view and its margin.
std::vector<int> warp_rows;
std::vector<int> warp_columns;

int Scroll()
{
    return ToInt(cl.time * SCROLL_SPEED) & (CYCLE - 1);
}

// Two ways to bring a texel number, negative ones included, into a texture's side.
struct WrapByMask {
    int size;
    int operator()(int texel) const { return texel & (size - 1); }
};

struct WrapByDivision {
    int size;
    int operator()(int texel) const { return texel % size + (texel % size < 0 ? size : 0); }
};

template <typename Wrap>
class RippledTexture {
public:
    explicit RippledTexture(const SpanSetup& setup)
        : texels_(setup.source),
          ripple_(&r_turbsin[Scroll()]), wrap_s_{setup.sourcewidth}, wrap_t_{setup.sourceheight}
    {
    }

    // Takes whole pairs of repeats off a segment's start.
    TexCoord Reduce(TexCoord at) const { return {Reduce(at.s, wrap_s_), Reduce(at.t, wrap_t_)}; }

    uint8_t At(TexCoord at) const
    {
        const int s = (at.s + ripple_[(at.t >> TEXEL_BITS) & (CYCLE - 1)]) >> TEXEL_BITS;
        const int t = (at.t + ripple_[(at.s >> TEXEL_BITS) & (CYCLE - 1)]) >> TEXEL_BITS;
        return texels_[wrap_s_(s) + static_cast<size_t>(wrap_t_(t)) * wrap_s_.size];
    }

private:
    static int32_t Reduce(int32_t value, Wrap wrap)
    {
        const int32_t fraction = value & ((1 << TEXEL_BITS) - 1);
        return Wrap{2 * wrap.size}(value >> TEXEL_BITS) << TEXEL_BITS | fraction;
    }

    const uint8_t* texels_;
    const int32_t* ripple_;
    Wrap wrap_s_;
    Wrap wrap_t_;
};

template <typename Draw>
void WithRippledTexture(const SpanSetup& setup, Draw draw)
{
    if (std::has_single_bit<unsigned>(setup.sourcewidth) &&
        std::has_single_bit<unsigned>(setup.sourceheight))
        draw(RippledTexture<WrapByMask>(setup));
    else
        draw(RippledTexture<WrapByDivision>(setup));
}

// A place on a lit liquid: in the texture's texels, and in the light map's samples.
struct LitCoord {
    TexCoord texel;
    TexCoord sample;

    LitCoord operator-(LitCoord c) const { return {texel - c.texel, sample - c.sample}; }
    LitCoord operator/(int divisor) const { return {texel / divisor, sample / divisor}; }
    LitCoord operator>>(int shift) const { return {texel >> shift, sample >> shift}; }
};

// From one light value towards another by the fraction of `position`, rounding towards the first.
int32_t Blend(int32_t from, int32_t to, int32_t position)
{
    constexpr int32_t ONE = 1 << TEXEL_BITS;
    return from + (to - from) * (position & (ONE - 1)) / ONE;
}

// The same in eight lanes. One of the two saturating differences is always 0.
__m128i Blend(__m128i from, __m128i to, __m128i fraction)
{
    const __m128i rise = _mm_mulhi_epu16(_mm_subs_epu16(to, from), fraction);
    const __m128i fall = _mm_mulhi_epu16(_mm_subs_epu16(from, to), fraction);
    return _mm_sub_epi16(_mm_add_epi16(from, rise), fall);
}

// The low 16 bits, in eight lanes.
__m128i Spread(int32_t value)
{
    return _mm_set1_epi16(static_cast<int16_t>(value));
}

using SegmentLight = std::array<int16_t, SEGMENT>;

// A light map read between its samples. One that is a single sample wide or high has no neighbour
// on that axis, and stands in for it itself.
class FilteredLight {
public:
    explicit FilteredLight(const LiquidLight& light)
        : samples_(light.samples), columns_(light.columns), right_(light.columns > 1 ? 1 : 0),
          below_(light.rows > 1 ? light.columns : 0),
          bias_(light.bias), most_{LastTexel(light.columns), LastTexel(light.rows)}
    {
    }

    TexCoord Locate(TexCoord raw, int32_t least) const
    {
        return BiasAndClamp(raw, bias_, least << LIGHT_SHIFT, most_) >> LIGHT_SHIFT;
    }

    SegmentLight Along(int length, TexCoord start, TexCoord step) const
    {
        SegmentLight darkness;
        const int32_t* corner = CornerOf(start);
        if (corner == CornerOf(start + step * (length - 1))) {
            FilterInOneCell(darkness, corner, start, step);
            return darkness;
        }
        for (int i = 0; i < length; i++) {
            const TexCoord at = start + step * i;
            corner = CornerOf(at);
            const int32_t top = Blend(corner[0], corner[right_], at.s);
            const int32_t bottom = Blend(corner[below_], corner[below_ + right_], at.s);
            darkness[i] = static_cast<int16_t>(Blend(top, bottom, at.t));
        }
        return darkness;
    }

private:
    const int32_t* CornerOf(TexCoord at) const
    {
        return samples_ + (at.s >> TEXEL_BITS) + (at.t >> TEXEL_BITS) * columns_;
    }

    // Between the same four samples only the fractions change, and all fits in 16-bit lanes.
    void FilterInOneCell(SegmentLight& darkness, const int32_t* corner, TexCoord start,
                         TexCoord step) const
    {
        const auto sample = [corner](int offset) { return Spread(corner[offset]); };
        for (int i = 0; i < SEGMENT; i += 8) {
            const __m128i pixels = _mm_add_epi16(_mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7), Spread(i));
            const __m128i s =
                _mm_add_epi16(Spread(start.s), _mm_mullo_epi16(Spread(step.s), pixels));
            const __m128i t =
                _mm_add_epi16(Spread(start.t), _mm_mullo_epi16(Spread(step.t), pixels));
            const __m128i top = Blend(sample(0), sample(right_), s);
            const __m128i bottom = Blend(sample(below_), sample(below_ + right_), s);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(&darkness[i]), Blend(top, bottom, t));
        }
    }

    static int32_t LastTexel(int samples)
    {
        const int extent = std::clamp((samples - 1) << LIGHT_SHIFT, 1, MAX_SOURCE_SIZE);
        return (extent << TEXEL_BITS) - 1;
    }

    const int32_t* samples_;
    int columns_;
    int right_;
    int below_;
    TexCoord bias_;
    TexCoord most_;
};

struct LitWalk {
    PlaneWalk plane;
    const FilteredLight& light;

    void Advance(int pixels) { plane.Advance(pixels); }
    LitCoord Here(int32_t least) const
    {
        return {plane.Here(least), light.Locate(plane.Raw(), least)};
    }
};

// Maps the screen's view and its margin onto `source_size` pixels, which lie `stride` apart.
void BuildWarpTable(std::vector<int>& table, int screen_size, int source_size, int stride)
{
    const auto source = static_cast<float>(source_size);
    const float ratio = source / static_cast<float>(screen_size);

    table.resize(screen_size + WARP_MARGIN);
    for (int i = 0; i < screen_size + WARP_MARGIN; i++) {
        const int pixel = ToInt(static_cast<float>(i) * ratio * source / (source + WARP_MARGIN));
        table[i] = std::min(pixel, source_size - 1) * stride;
    }
}

} // namespace

void R_InitTurbulence()
{
    constexpr double ROUGH_PI = 3.14159; // the ripples' pattern depends on these very digits

    const int size = std::max(vid.width, vid.height) + CYCLE;
    r_turbsin.resize(size);
    r_turbsin_small.resize(size);
    for (int i = 0; i < size; i++) {
        const double wave = std::sin(i * ROUGH_PI * 2 / CYCLE);
        r_turbsin[i] = ToInt((wave * RIPPLE_AMPLITUDE + RIPPLE_AMPLITUDE) * TEXEL_ONE);
        r_turbsin_small[i] = ToInt(wave * WARP_AMPLITUDE + WARP_AMPLITUDE);
    }
}

void D_WarpedSpans(const Span* spans, const SpanSetup& setup)
{
    WithRippledTexture(setup, [spans, local = setup](const auto texture) {
        for (const Span* span = spans; span; span = span->next) {
            uint8_t* dest = D_PixelAt(span->u, span->v);
            const auto draw = [&](int length, TexCoord start, TexCoord step) {
                start = texture.Reduce(start);
#pragma GCC unroll 4
                for (int i = 0; i < length; i++)
                    *dest++ = texture.At(start + step * i);
            };
            ForEachSegment<SEGMENT_SHIFT>(span->count, PlaneWalk(local, span->u, span->v), draw);
        }
    });
}

void D_LitWarpedSpans(const Span* spans, const SpanSetup& setup, const LiquidLight& light)
{
    WithRippledTexture(setup, [&, local = setup](const auto texture) {
        const FilteredLight filtered(light);
        const uint8_t* const colormap = vid.colormap;

        for (const Span* span = spans; span; span = span->next) {
            uint8_t* dest = D_PixelAt(span->u, span->v);
            const auto draw = [&](int length, LitCoord start, LitCoord step) {
                start.texel = texture.Reduce(start.texel);
                const SegmentLight darkness = filtered.Along(length, start.sample, step.sample);
#pragma GCC unroll 4
                for (int i = 0; i < length; i++) {
                    const uint8_t texel = texture.At(start.texel + step.texel * i);
                    *dest++ = colormap[(darkness[i] & COLORMAP_ROW_MASK) + texel];
                }
            };
            const LitWalk walk{PlaneWalk(local, span->u, span->v), filtered};
            ForEachSegment<SEGMENT_SHIFT>(span->count, walk, draw);
        }
    });
}

void D_UnderwaterWarp()
{
    const ViewRect from = r_viewdef.rect;
    const ViewRect to = scr_viewrect;
    BuildWarpTable(warp_rows, to.height, from.height, d_drawrowbytes);
    BuildWarpTable(warp_columns, to.width, from.width, 1);

    const uint8_t* const source = D_PixelAt(from.x, from.y);
    const int32_t* const wave = &r_turbsin_small[Scroll()];
    for (int v = 0; v < to.height; v++) {
        uint8_t* const dest = vid.buffer + static_cast<ptrdiff_t>(to.y + v) * vid.rowbytes + to.x;
        const int* const rows = &warp_rows[v];
        const int* const columns = &warp_columns[wave[v]];
        for (int u = 0; u < to.width; u++)
            dest[u] = source[rows[wave[u]] + columns[u]];
    }
}
