// Ripples are lookups displaced by a sine table, which scrolls with the client's time.
#include "renderer/turbulence.h"

#include "renderer/surface_light.h"
#include "renderer/target.h"
#include "renderer/video.h"
#include "renderer/view.h"
#include "scene/scene.h"

#include <bit>
#include <immintrin.h>
#include <span>
#include <vector>

namespace {

constexpr int CYCLE = 128;          // table entries in one wave
constexpr int SCROLL_SPEED = 20;    // entries per second
constexpr int RIPPLE_AMPLITUDE = 8; // texels
constexpr int WARP_AMPLITUDE = 3;   // pixels of the frame
constexpr int WARP_MARGIN = 2 * WARP_AMPLITUDE;
constexpr int SEGMENT_SHIFT = 4;
constexpr int SEGMENT = 1 << SEGMENT_SHIFT;

// Each stage of the work is done for a run of segments before the next begins, so that none has to
// wait for the divisions and look-ups of the one before.
constexpr int RUN_SEGMENTS = 16;
constexpr int RUN = RUN_SEGMENTS * SEGMENT;

template <typename Coord>
struct Segment {
    int first_pixel; // in the run
    int length;
    Coord start;
    Coord step;
};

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

// Brings a texel number, negative ones included, into a texture's side.
int Wrap(int texel, int size)
{
    return texel % size + (texel % size < 0 ? size : 0);
}

// A texture of any size. Plan() takes a segment of the run, and At() gives a pixel's texel.
class RippledTexture {
public:
    explicit RippledTexture(const SpanSetup& setup)
        : texels_(setup.source), ripple_(&r_turbsin[Scroll()]), width_(setup.sourcewidth),
          height_(setup.sourceheight)
    {
    }

    void Plan(int first_pixel, int length, TexCoord start, TexCoord step)
    {
        start = {Reduce(start.s, width_), Reduce(start.t, height_)};
        for (int i = 0; i < length; i++)
            places_[first_pixel + i] = start + step * i;
    }

    uint8_t At(size_t pixel) const
    {
        const TexCoord at = places_[pixel];
        const int s = (at.s + ripple_[(at.t >> TEXEL_BITS) & (CYCLE - 1)]) >> TEXEL_BITS;
        const int t = (at.t + ripple_[(at.s >> TEXEL_BITS) & (CYCLE - 1)]) >> TEXEL_BITS;
        return texels_[Wrap(s, width_) + static_cast<size_t>(Wrap(t, height_)) * width_];
    }

private:
    // Takes whole pairs of repeats off a segment's start.
    static int32_t Reduce(int32_t value, int size)
    {
        const int32_t fraction = value & ((1 << TEXEL_BITS) - 1);
        return Wrap(value >> TEXEL_BITS, 2 * size) << TEXEL_BITS | fraction;
    }

    const uint8_t* texels_;
    const int32_t* ripple_;
    int width_;
    int height_;
    std::array<TexCoord, RUN> places_;
};

// The same, faster, for sides that are powers of two. Each operation works on s and t at once, in
// the halves of one word.
class PackedRippledTexture {
public:
    static bool Suits(int side) { return std::has_single_bit<unsigned>(side) && side <= MAX_SIDE; }

    explicit PackedRippledTexture(const SpanSetup& setup)
        : texels_(setup.source), inside_(Pack({setup.sourcewidth - 1, setup.sourceheight - 1})),
          two_repeats_(Pack(TexCoord{setup.sourcewidth, setup.sourceheight} * (2 << TEXEL_BITS) -
                            TexCoord{1, 1})),
          to_offset_(Pack({setup.sourcewidth, 1}))
    {
        const int32_t* ripple = &r_turbsin[Scroll()];
        for (size_t i = 0; i < ripple_s_.size(); i++) {
            ripple_s_[i] = Pack({ripple[i % CYCLE], 0});
            ripple_t_[i] = Pack({0, ripple[i % CYCLE]});
        }
    }

    void Plan(int first_pixel, int /*length*/, TexCoord start, TexCoord step)
    {
        // Whole repeats of the largest texture make no difference to a step. Without them it is
        // positive, and small enough for s never to carry into t.
        constexpr int32_t STEP_MASK = (MAX_SIDE << TEXEL_BITS) - 1;
        const uint64_t first = Pack(start) & two_repeats_;
        const uint64_t stride = Pack({step.s & STEP_MASK, step.t & STEP_MASK});

        __m128i pair = _mm_set_epi64x(first + stride, first);
#pragma GCC unroll 8
        for (int i = 0; i < SEGMENT; i += 2) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(&places_[first_pixel + i]), pair);
            pair = _mm_add_epi64(pair, _mm_set1_epi64x(2 * stride));
        }
    }

    uint8_t At(size_t pixel) const
    {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&places_[pixel]);
        const uint64_t rippled =
            places_[pixel] + ripple_s_[bytes[WHOLE_T_BYTE]] + ripple_t_[bytes[WHOLE_S_BYTE]];
        return texels_[(rippled >> TEXEL_BITS & inside_) * to_offset_ >> 32];
    }

private:
    static constexpr int MAX_SIDE = 2048;
    static constexpr int WHOLE_S_BYTE = 2; // the lowest byte of the whole part, in a packed place
    static constexpr int WHOLE_T_BYTE = 6;

    static uint64_t Pack(TexCoord at)
    {
        return static_cast<uint32_t>(at.s) | static_cast<uint64_t>(at.t) << 32;
    }

    const uint8_t* texels_;
    uint64_t inside_;      // masks a texel number
    uint64_t two_repeats_; // masks a place
    uint64_t to_offset_;   // a product with it has s + t * width in its high half
    std::array<uint64_t, 256> ripple_s_;
    std::array<uint64_t, 256> ripple_t_;
    std::array<uint64_t, RUN> places_;
};

template <typename Draw>
void WithRippledTexture(const SpanSetup& setup, Draw draw)
{
    if (PackedRippledTexture::Suits(setup.sourcewidth) &&
        PackedRippledTexture::Suits(setup.sourceheight))
        draw(PackedRippledTexture(setup));
    else
        draw(RippledTexture(setup));
}

// A place on a lit liquid: in the texture's texels, and in the light map's samples.
struct LitCoord {
    TexCoord texel;
    TexCoord sample;

    LitCoord operator-(LitCoord c) const { return {texel - c.texel, sample - c.sample}; }
};

LitCoord ShortQuotient(LitCoord numerator, int divisor)
{
    return {ShortQuotient(numerator.texel, divisor), ShortQuotient(numerator.sample, divisor)};
}

// From one light value towards another by a 16-bit fraction, rounding towards the first, in eight
// lanes. One of the two saturating differences is always 0.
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

// Vectors in a row. Each column holds one coordinate of four places, a lane each.
template <int N>
struct Vectors {
    __m128i vector[N];

    __m128i& operator[](int i) { return vector[i]; }
    const __m128i& operator[](int i) const { return vector[i]; }
};

template <int N>
using Columns = Vectors<N>;

// BiasAndClamp() for four places, whose s and t come apart.
Columns<2> BiasAndClampFour(Columns<2> raw, TexCoord bias, int32_t least, TexCoord most)
{
    const auto clamp = [least](__m128i value, int32_t bias, int32_t most) {
        return ClampLanes(_mm_add_epi32(value, _mm_set1_epi32(bias)), _mm_set1_epi32(least),
                          _mm_set1_epi32(most));
    };
    return {{clamp(raw[0], bias.s, most.s), clamp(raw[1], bias.t, most.t)}};
}

// How many pixels, the one at `position` included, lie before the next whole number.
int PixelsInCell(int32_t position, int32_t step)
{
    constexpr int32_t FRACTION = (1 << TEXEL_BITS) - 1;
    const int32_t room = (step > 0 ? ~position : position) & FRACTION;
    return std::abs(step) > room / SEGMENT ? room / std::abs(step) + 1 : SEGMENT;
}

using Corners = std::array<int32_t, 4>;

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

    // The same for four places.
    Columns<2> LocateFour(Columns<2> raw, int32_t least) const
    {
        const Columns<2> place = BiasAndClampFour(raw, bias_, least << LIGHT_SHIFT, most_);
        return {{_mm_srai_epi32(place[0], LIGHT_SHIFT), _mm_srai_epi32(place[1], LIGHT_SHIFT)}};
    }

    // Writes offsets of the colour map's rows for each pixel of the run, and may go up to a
    // segment past the last.
    void Plan(uint16_t* rows, std::span<const Segment<LitCoord>> segments) const
    {
        if (d_avx2)
            PlanWide(rows, segments);
        else
            PlanIn<NarrowCell>(rows, segments);
    }

private:
    // Between the same four samples only the fractions change, and all fits in 16-bit lanes. Each
    // fills the rows of a segment from such a cell.
    struct NarrowCell {
        static void Fill(uint16_t* rows, const Corners& corners, TexCoord start, TexCoord step)
        {
            const __m128i top_left = Spread(corners[0]);
            const __m128i top_right = Spread(corners[1]);
            const __m128i bottom_left = Spread(corners[2]);
            const __m128i bottom_right = Spread(corners[3]);
#pragma GCC unroll 2
            for (int i = 0; i < SEGMENT; i += 8) {
                const __m128i pixels =
                    _mm_add_epi16(_mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7), Spread(i));
                const __m128i s =
                    _mm_add_epi16(Spread(start.s), _mm_mullo_epi16(Spread(step.s), pixels));
                const __m128i t =
                    _mm_add_epi16(Spread(start.t), _mm_mullo_epi16(Spread(step.t), pixels));
                const __m128i top = Blend(top_left, top_right, s);
                const __m128i bottom = Blend(bottom_left, bottom_right, s);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(rows + i),
                                 _mm_and_si128(Blend(top, bottom, t), Spread(COLORMAP_ROW_MASK)));
            }
        }
    };

    // The same segment in one pass.
    struct WideCell {
        [[gnu::target("avx2")]] static __m256i Spread(int32_t value)
        {
            return _mm256_set1_epi16(static_cast<int16_t>(value));
        }

        [[gnu::target("avx2")]] static __m256i Blend(__m256i from, __m256i to, __m256i fraction)
        {
            const __m256i rise = _mm256_mulhi_epu16(_mm256_subs_epu16(to, from), fraction);
            const __m256i fall = _mm256_mulhi_epu16(_mm256_subs_epu16(from, to), fraction);
            return _mm256_sub_epi16(_mm256_add_epi16(from, rise), fall);
        }

        [[gnu::target("avx2")]] static void Fill(uint16_t* rows, const Corners& corners,
                                                 TexCoord start, TexCoord step)
        {
            static_assert(SEGMENT == 16);
            const __m256i pixels =
                _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
            const __m256i s =
                _mm256_add_epi16(Spread(start.s), _mm256_mullo_epi16(Spread(step.s), pixels));
            const __m256i t =
                _mm256_add_epi16(Spread(start.t), _mm256_mullo_epi16(Spread(step.t), pixels));
            const __m256i top = Blend(Spread(corners[0]), Spread(corners[1]), s);
            const __m256i bottom = Blend(Spread(corners[2]), Spread(corners[3]), s);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(rows),
                                _mm256_and_si256(Blend(top, bottom, t), Spread(COLORMAP_ROW_MASK)));
        }
    };

    [[gnu::target("avx2")]] void PlanWide(uint16_t* rows,
                                          std::span<const Segment<LitCoord>> segments) const
    {
        PlanIn<WideCell>(rows, segments);
    }

    template <typename Cell>
    [[gnu::always_inline]] void PlanIn(uint16_t* rows,
                                       std::span<const Segment<LitCoord>> segments) const
    {
        for (const auto& [first_pixel, length, start, step] : segments)
            PlanSegment<Cell>(&rows[first_pixel], length, start.sample, step.sample);
    }

    template <typename Cell>
    [[gnu::always_inline]] void PlanSegment(uint16_t* rows, int length, TexCoord start,
                                            TexCoord step) const
    {
        // Most segments lie in one cell from end to end.
        const TexCoord last = start + step * (length - 1);
        if (((start.s ^ last.s) | (start.t ^ last.t)) >> TEXEL_BITS == 0) {
            Cell::Fill(rows, CornersOf(start), start, step);
            return;
        }
        for (int done = 0; done < length;) {
            const TexCoord at = start + step * done;
            Cell::Fill(&rows[done], CornersOf(at), at, step);
            done += std::min(PixelsInCell(at.s, step.s), PixelsInCell(at.t, step.t));
        }
    }

    // Top left, top right, bottom left and bottom right.
    Corners CornersOf(TexCoord at) const
    {
        const int32_t* corner = samples_ + (at.s >> TEXEL_BITS) + (at.t >> TEXEL_BITS) * columns_;
        return {corner[0], corner[right_], corner[below_], corner[below_ + right_]};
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

// The float state of either walk, and the ends of four whole segments from their raw texture
// coordinates, as the columns of their coordinates.
PlaneWalk& PlaneOf(PlaneWalk& walk)
{
    return walk;
}

PlaneWalk& PlaneOf(LitWalk& walk)
{
    return walk.plane;
}

Columns<2> EndsOf(const PlaneWalk& walk, Columns<2> raw)
{
    const SpanSetup& setup = walk.setup;
    return BiasAndClampFour(raw, {setup.sbias, setup.tbias}, SEGMENT, {setup.smax, setup.tmax});
}

Columns<4> EndsOf(const LitWalk& walk, Columns<2> raw)
{
    const Columns<2> texel = EndsOf(walk.plane, raw);
    const Columns<2> sample = walk.light.LocateFour(raw, SEGMENT);
    return {{texel[0], texel[1], sample[0], sample[1]}};
}

// Four places, from the columns of their coordinates to a vector each, which holds the place as
// a coordinate does in its low bytes.
Vectors<4> Rows(const Columns<2>& columns)
{
    const __m128i low = _mm_unpacklo_epi32(columns[0], columns[1]);
    const __m128i high = _mm_unpackhi_epi32(columns[0], columns[1]);
    return {{low, _mm_srli_si128(low, 8), high, _mm_srli_si128(high, 8)}};
}

Vectors<4> Rows(const Columns<4>& columns)
{
    const __m128i texel_low = _mm_unpacklo_epi32(columns[0], columns[1]);
    const __m128i texel_high = _mm_unpackhi_epi32(columns[0], columns[1]);
    const __m128i sample_low = _mm_unpacklo_epi32(columns[2], columns[3]);
    const __m128i sample_high = _mm_unpackhi_epi32(columns[2], columns[3]);
    return {{_mm_unpacklo_epi64(texel_low, sample_low), _mm_unpackhi_epi64(texel_low, sample_low),
             _mm_unpacklo_epi64(texel_high, sample_high),
             _mm_unpackhi_epi64(texel_high, sample_high)}};
}

template <typename Coord>
void Store(Coord& coord, __m128i row)
{
    if constexpr (sizeof coord == 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&coord), row);
    else
        _mm_storel_epi64(reinterpret_cast<__m128i*>(&coord), row);
}

// Kept out of line, where `dest` is known to alias nothing that the shading reads.
template <typename Shade>
[[gnu::noinline]] void DrawRun(uint8_t* __restrict dest, ptrdiff_t count, Shade shade)
{
#pragma GCC unroll 4
    for (ptrdiff_t i = 0; i < count; i++)
        dest[i] = shade(i);
}

template <typename Coord>
using RunSegments = std::array<Segment<Coord>, RUN_SEGMENTS>;

// Cuts a span into the segments of ForEachSegment, a run of them at a time. The ends of all but the
// span's last segment are found four at a time, from positions stepped one segment at a time in
// the same order, so that each is rounded alike.
template <typename Walk>
class RunPlanner {
public:
    using Coord = decltype(std::declval<Walk>().Here(0));

    RunPlanner(const Walk& walk, int pixels) : walk_(walk), left_(pixels), start_(walk.Here(0)) {}

    bool Done() const { return left_ <= 0; }

    // Fills `segments` with the next run and returns how many it holds.
    int PlanRun(RunSegments<Coord>& segments)
    {
        const int remaining = (left_ + SEGMENT - 1) / SEGMENT;
        const int count = std::min(remaining, RUN_SEGMENTS);
        const int whole = std::min(count, remaining - 1);
        for (int first = 0; first < whole; first += LANES)
            PlanWhole(&segments[first], first, std::min(whole - first, LANES));
        left_ -= whole * SEGMENT;

        if (count > whole) { // the span's last, which ends on its own last pixel
            walk_.Advance(left_ - 1);
            const Coord end = walk_.Here(SEGMENT);
            segments[whole] = {whole * SEGMENT, left_, start_,
                               ShortQuotient(end - start_, std::max(left_ - 1, 1))};
            start_ = end;
            left_ = 0;
        }
        return count;
    }

private:
    static constexpr int LANES = 4;
    static constexpr int COLUMNS = sizeof(Coord) / sizeof(int32_t);
    static_assert(SEGMENT - 1 <= MAX_SHORT_DIVISOR); // for the span's last segment

    // `count` whole segments, of which the first is the run's `first`.
    void PlanWhole(Segment<Coord>* segments, int first, int count)
    {
        PlaneWalk& plane = PlaneOf(walk_);
        const FourSegmentEnds::Ends ends = FourSegmentEnds(plane, SEGMENT).Next();
        FourSegmentEnds::Leave(plane, ends, count - 1);
        const auto columns = EndsOf(walk_, {{_mm_cvttps_epi32(ends.s), _mm_cvttps_epi32(ends.t)}});

        // Each segment starts where the one in the lane before it ends.
        const auto before = std::bit_cast<std::array<int32_t, COLUMNS>>(start_);
        Columns<COLUMNS> starts;
        Columns<COLUMNS> steps;
#pragma GCC unroll 4
        for (int i = 0; i < COLUMNS; i++) {
            starts[i] = _mm_or_si128(_mm_slli_si128(columns[i], 4), _mm_cvtsi32_si128(before[i]));
            steps[i] = _mm_srai_epi32(_mm_sub_epi32(columns[i], starts[i]), SEGMENT_SHIFT);
        }
        const auto start_rows = Rows(starts);
        const auto step_rows = Rows(steps);
#pragma GCC unroll 4
        for (int i = 0; i < count; i++) {
            segments[i].first_pixel = (first + i) * SEGMENT;
            segments[i].length = SEGMENT;
            Store(segments[i].start, start_rows[i]);
            Store(segments[i].step, step_rows[i]);
        }
        const auto last = std::bit_cast<std::array<int32_t, LANES>>(Rows(columns)[count - 1]);
        std::array<int32_t, COLUMNS> end;
        std::copy_n(last.begin(), COLUMNS, end.begin());
        start_ = std::bit_cast<Coord>(end);
    }

    Walk walk_;
    int left_;
    Coord start_;
};

// Calls plan(segments) for each run of the span, then shade(pixel) for each pixel of the run. The
// segments of a run are gathered in `segments`, which the pass owns.
template <typename Walk, typename Plan, typename Shade>
void DrawInRuns(const Span& span, const Walk& walk, RunSegments<decltype(walk.Here(0))>& segments,
                Plan plan, Shade shade)
{
    RunPlanner planner(walk, span.count);
    for (uint8_t* dest = D_PixelAt(span.u, span.v); !planner.Done(); dest += RUN) {
        const int count = planner.PlanRun(segments);
        plan(std::span(segments).first(count));
        DrawRun(dest, segments[count - 1].first_pixel + segments[count - 1].length, shade);
    }
}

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
    WithRippledTexture(setup, [spans, local = setup](auto&& texture) {
        const auto plan = [&](std::span<const Segment<TexCoord>> segments) {
            for (const auto& [first_pixel, length, start, step] : segments)
                texture.Plan(first_pixel, length, start, step);
        };
        const auto shade = [&](size_t pixel) { return texture.At(pixel); };
        RunSegments<TexCoord> segments;
        ForEachSpan(spans, [&](const Span& span) {
            DrawInRuns(span, PlaneWalk(local, span.u, span.v), segments, plan, shade);
        });
    });
}

void D_LitWarpedSpans(const Span* spans, const SpanSetup& setup, const LiquidLight& light)
{
    WithRippledTexture(setup, [&, local = setup](auto&& texture) {
        const FilteredLight filtered(light);
        std::array<uint16_t, RUN + SEGMENT> rows;
        const auto plan = [&](std::span<const Segment<LitCoord>> segments) {
            filtered.Plan(rows.data(), segments);
            for (const auto& [first_pixel, length, start, step] : segments)
                texture.Plan(first_pixel, length, start.texel, step.texel);
        };
        const auto shade = [&, colormap = vid.colormap](size_t pixel) {
            return colormap[size_t{rows[pixel]} + texture.At(pixel)];
        };
        RunSegments<LitCoord> segments;
        ForEachSpan(spans, [&](const Span& span) {
            DrawInRuns(span, LitWalk{PlaneWalk(local, span.u, span.v), filtered}, segments, plan,
                       shade);
        });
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
