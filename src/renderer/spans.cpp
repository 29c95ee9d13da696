// The loops that most pixels of a frame pass through. They copy their set-up into locals, since any
// byte that they store could alias it. The SSE2 loops give the very bits that their plain
// counterparts would.
#include "renderer/spans.h"

#include "models/palette.h"
#include "renderer/depths.h"
#include "renderer/segments.h"
#include "renderer/target.h"
#include "renderer/view.h"

#include <bit>
#include <cstring>
#include <immintrin.h>
#include <utility>

namespace {

constexpr int SEGMENT_SHIFT = 3;
constexpr int SEGMENT = 1 << SEGMENT_SHIFT;
constexpr int LANES = 4;
constexpr int RUN_BATCHES = 16; // a batch is a segment in each SSE2 lane
constexpr int RUN_SEGMENTS = RUN_BATCHES * LANES;

uint8_t TexelAt(const uint8_t* source, int width, TexCoord at)
{
    return source[(at.s >> TEXEL_BITS) + (at.t >> TEXEL_BITS) * width];
}

// For heads and tails, which are shorter than a segment: a plain loop, whose one exit costs less
// to mispredict than the cascade that an unrolled one starts with. The source is held in locals,
// since a stored pixel could alias the set-up.
void DrawSegment(uint8_t* dest, int length, const SpanSetup& setup, TexCoord start, TexCoord step)
{
    const uint8_t* const source = setup.source;
    const int width = setup.sourcewidth;
    for (int i = 0; i < length; i++)
        dest[i] = TexelAt(source, width, start + step * i);
}

// One texture coordinate in each of a batch's segments.
struct LaneRamp {
    __m128i value;
    __m128i step;

    __m128i Next() { return std::exchange(value, _mm_add_epi32(value, step)); }
};

// Follows one texture coordinate from batch to batch.
class BatchCoordinate {
public:
    BatchCoordinate(int32_t start, int32_t bias, int32_t most)
        : bias_(_mm_set1_epi32(bias)), most_(_mm_set1_epi32(most)), ends_(_mm_set1_epi32(start))
    {
    }

    // Takes the unbiased values at the ends of the next batch's segments.
    LaneRamp RampTo(__m128 raw_ends)
    {
        const __m128i ends = ClampLanes(_mm_add_epi32(_mm_cvttps_epi32(raw_ends), bias_),
                                        _mm_set1_epi32(SEGMENT), most_);

        // Each segment starts where the one in the lane before it ends.
        const __m128i starts = _mm_or_si128(_mm_slli_si128(ends, 4), _mm_srli_si128(ends_, 12));
        ends_ = ends;
        return {starts, _mm_srai_epi32(_mm_sub_epi32(ends, starts), SEGMENT_SHIFT)};
    }

    int32_t LastEnd(int lane) const
    {
        return std::bit_cast<std::array<int32_t, LANES>>(ends_)[lane];
    }

private:
    __m128i bias_;
    __m128i most_;
    __m128i ends_;
};

struct Batch {
    LaneRamp s;
    LaneRamp t;
};

// Does the perspective for the segments that follow `start`, and returns where the last one ends.
TexCoord PlanBatches(Batch* batches, int segments, PlaneWalk& walk, TexCoord start)
{
    const SpanSetup& setup = walk.setup;
    FourSegmentEnds stepper(walk, SEGMENT);
    FourSegmentEnds::Ends ends{};
    BatchCoordinate s(start.s, setup.sbias, setup.smax);
    BatchCoordinate t(start.t, setup.tbias, setup.tmax);

    for (int planned = 0; planned < segments; planned += LANES) {
        ends = stepper.Next();
        *batches++ = {s.RampTo(ends.s), t.RampTo(ends.t)};
    }

    const int last = (segments - 1) % LANES;
    FourSegmentEnds::Leave(walk, ends, last);
    return {s.LastEnd(last), t.LastEnd(last)};
}

// For each pixel of a segment, its texel's offset in each segment of the run.
using RunOffsets = uint32_t[SEGMENT][RUN_SEGMENTS];

// s + t * width. The multiply-add by the pairs (0, width) leaves t's fraction out.
void FindOffsets(RunOffsets& offsets, int first_segment, Batch batch, int width)
{
    const __m128i zero_and_width = _mm_set1_epi32(width << 16);
#pragma GCC unroll 8
    for (uint32_t* pixel : offsets) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixel + first_segment),
                         _mm_add_epi32(_mm_srai_epi32(batch.s.Next(), TEXEL_BITS),
                                       _mm_madd_epi16(batch.t.Next(), zero_and_width)));
    }
}

// SSE2 can insert a word from memory but not a byte, so each texel is read with the byte after it.
template <int... PIXEL>
[[gnu::always_inline]] inline void CopyTexels(uint8_t* dest, const uint8_t* source,
                                              const RunOffsets& offsets, int segments,
                                              std::integer_sequence<int, PIXEL...>)
{
    for (int segment = 0; segment < segments; segment++, dest += SEGMENT) {
        const auto word_at = [&](int pixel) {
            int16_t word;
            std::memcpy(&word, source + offsets[pixel][segment], sizeof word);
            return word;
        };
        __m128i words = _mm_setzero_si128();
        ((words = _mm_insert_epi16(words, word_at(PIXEL), PIXEL)), ...);
        words = _mm_and_si128(words, _mm_set1_epi16(0xFF));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dest), _mm_packus_epi16(words, words));
    }
}

// Each stage is a loop of its own, so that no round of it has to wait for the stage before. The
// stages are those of a batch `BATCH_LANES` segments wide; inlined, they take on the caller's
// instruction set.
template <int BATCH_LANES, class BatchOf, auto PLAN, auto FIND>
[[gnu::always_inline]] inline TexCoord RunStages(uint8_t* dest, int segments, PlaneWalk& walk,
                                                 TexCoord start)
{
    static_assert(RUN_SEGMENTS % BATCH_LANES == 0);
    std::array<BatchOf, RUN_SEGMENTS / BATCH_LANES> batches;
    alignas(64) RunOffsets offsets;
    const TexCoord end = PLAN(batches.data(), segments, walk, start);
    for (int batch = 0; batch * BATCH_LANES < segments; batch++)
        FIND(offsets, batch * BATCH_LANES, batches[batch], walk.setup.sourcewidth);
    CopyTexels(dest, walk.setup.source, offsets, segments,
               std::make_integer_sequence<int, SEGMENT>());
    return end;
}

TexCoord DrawRun(uint8_t* dest, int segments, PlaneWalk& walk, TexCoord start)
{
    return RunStages<LANES, Batch, PlanBatches, FindOffsets>(dest, segments, walk, start);
}

// The same with AVX2, eight segments a batch.
namespace wide {

constexpr int LANES = 8;

struct LaneRamp {
    __m256i value;
    __m256i step;
};

class BatchCoordinate {
public:
    [[gnu::target("avx2")]] BatchCoordinate(int32_t start, int32_t bias, int32_t most)
        : bias_(_mm256_set1_epi32(bias)), most_(_mm256_set1_epi32(most)),
          ends_(_mm256_set1_epi32(start))
    {
    }

    [[gnu::target("avx2")]] LaneRamp RampTo(__m256 raw_ends)
    {
        __m256i ends = _mm256_add_epi32(_mm256_cvttps_epi32(raw_ends), bias_);
        ends = _mm256_min_epi32(_mm256_max_epi32(ends, _mm256_set1_epi32(SEGMENT)), most_);

        // Each segment starts where the one in the lane before it ends.
        const __m256i lane_before = _mm256_setr_epi32(7, 0, 1, 2, 3, 4, 5, 6);
        const __m256i starts =
            _mm256_blend_epi32(_mm256_permutevar8x32_epi32(ends, lane_before),
                               _mm256_permutevar8x32_epi32(ends_, lane_before), 1);
        ends_ = ends;
        return {starts, _mm256_srai_epi32(_mm256_sub_epi32(ends, starts), SEGMENT_SHIFT)};
    }

    [[gnu::target("avx2")]] int32_t LastEnd(int lane) const
    {
        alignas(32) std::array<int32_t, LANES> ends;
        _mm256_store_si256(reinterpret_cast<__m256i*>(ends.data()), ends_);
        return ends[lane];
    }

private:
    __m256i bias_;
    __m256i most_;
    __m256i ends_;
};

struct Batch {
    LaneRamp s;
    LaneRamp t;
};

[[gnu::target("avx2")]] __m256 Join(__m128 low, __m128 high)
{
    return _mm256_insertf128_ps(_mm256_castps128_ps256(low), high, 1);
}

// The positions are stepped one segment at a time, in the order of the SSE2 loop, so that each is
// rounded alike.
[[gnu::target("avx2")]] TexCoord PlanBatches(Batch* batches, int segments, PlaneWalk& walk,
                                             TexCoord start)
{
    const SpanSetup& setup = walk.setup;
    const __m128 step = _mm_mul_ps(_mm_setr_ps(setup.sz.stepu, setup.tz.stepu, setup.iz.stepu, 0),
                                   _mm_set1_ps(SEGMENT));
    __m128 position = _mm_setr_ps(walk.sz, walk.tz, walk.iz, 0);
    alignas(32) std::array<float, LANES> sz, tz, iz;
    BatchCoordinate s(start.s, setup.sbias, setup.smax);
    BatchCoordinate t(start.t, setup.tbias, setup.tmax);

    for (int planned = 0; planned < segments; planned += LANES) {
        __m128 at[LANES];
#pragma GCC unroll 8
        for (__m128& next : at)
            next = position = _mm_add_ps(position, step);
        __m128 unused_low = at[3], unused_high = at[7];
        _MM_TRANSPOSE4_PS(at[0], at[1], at[2], unused_low);
        _MM_TRANSPOSE4_PS(at[4], at[5], at[6], unused_high);
        const __m256 s_over_z = Join(at[0], at[4]);
        const __m256 t_over_z = Join(at[1], at[5]);
        const __m256 i_over_z = Join(at[2], at[6]);

        const __m256 z = _mm256_div_ps(_mm256_set1_ps(TEXEL_ONE), i_over_z);
        *batches++ = {s.RampTo(_mm256_mul_ps(z, s_over_z)), t.RampTo(_mm256_mul_ps(z, t_over_z))};
        _mm256_store_ps(sz.data(), s_over_z);
        _mm256_store_ps(tz.data(), t_over_z);
        _mm256_store_ps(iz.data(), i_over_z);
    }

    const int last = (segments - 1) % LANES;
    walk.sz = sz[last];
    walk.tz = tz[last];
    walk.iz = iz[last];
    return {s.LastEnd(last), t.LastEnd(last)};
}

[[gnu::target("avx2")]] void FindOffsets(RunOffsets& offsets, int first_segment, Batch batch,
                                         int width)
{
    const __m256i zero_and_width = _mm256_set1_epi32(width << 16);
    __m256i s = batch.s.value;
    __m256i t = batch.t.value;
#pragma GCC unroll 8
    for (uint32_t* pixel : offsets) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixel + first_segment),
                            _mm256_add_epi32(_mm256_srai_epi32(s, TEXEL_BITS),
                                             _mm256_madd_epi16(t, zero_and_width)));
        s = _mm256_add_epi32(s, batch.s.step);
        t = _mm256_add_epi32(t, batch.t.step);
    }
}

[[gnu::target("avx2")]] TexCoord DrawRun(uint8_t* dest, int segments, PlaneWalk& walk,
                                         TexCoord start)
{
    return RunStages<LANES, Batch, PlanBatches, FindOffsets>(dest, segments, walk, start);
}

} // namespace wide

// Segments are aligned in memory, so those of neighbouring rows line up on the screen. Heads and
// tails are shorter than a segment, so their steps are short quotients.
static_assert(SEGMENT - 1 <= MAX_SHORT_DIVISOR);
void DrawTexturedSpan(const Span& span, const SpanSetup& setup)
{
    uint8_t* dest = D_PixelAt(span.u, span.v);
    uint8_t* const stop = dest + span.count;
    PlaneWalk walk(setup, span.u, span.v);
    TexCoord start = walk.Here(0);

    const auto head = static_cast<int>(-reinterpret_cast<uintptr_t>(dest) % SEGMENT);
    if (head != 0 && head < span.count) {
        walk.Advance(head);
        const TexCoord end = walk.Here(SEGMENT);
        DrawSegment(dest, head, setup, start, ShortQuotient(end - start, head));
        dest += head;
        start = end;
    }

    while (stop - dest >= SEGMENT) {
        const int segments = std::min(static_cast<int>(stop - dest) / SEGMENT, RUN_SEGMENTS);
        start = (d_avx2 ? wide::DrawRun : DrawRun)(dest, segments, walk, start);
        dest += segments * SEGMENT;
    }

    if (const auto tail = static_cast<int>(stop - dest); tail > 0) {
        walk.Advance(tail - 1);
        DrawSegment(dest, tail, setup, start,
                    ShortQuotient(walk.Here(SEGMENT) - start, std::max(tail - 1, 1)));
    }
}

} // namespace

bool D_ProcessorHasAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

ScreenPlane D_ProjectAxis(Vec3 axis, float scale)
{
    ScreenPlane plane;
    plane.stepu = axis.x * r_projinvscalex * scale;
    plane.stepv = -axis.y * r_projinvscaley * scale;
    plane.origin = axis.z * scale - r_projcenterx * plane.stepu - r_projcentery * plane.stepv;
    return plane;
}

void D_FillSurfaceSpans(const Span* spans, uint8_t color)
{
    ForEachSpan(spans, [color](const Span& span) {
        std::memset(D_PixelAt(span.u, span.v), color, std::max(span.count, 0));
    });
}

void D_TexturedSpans8(const Span* spans, const SpanSetup& setup)
{
    ForEachSpan(spans, [local = setup](const Span& span) {
        if (span.count > 0)
            DrawTexturedSpan(span, local);
    });
}

void D_FenceSpans(const Span* spans, const SpanSetup& setup)
{
    const SpanSetup local = setup;
    const uint64_t depth_step = D_FixedDepth(local.iz.stepu);

    ForEachSpan(spans, [&](const Span& span) {
        if (span.count <= 0)
            return;
        D_NeedDepths(span.u, span.v, span.u + span.count, span.v + 1);
        uint8_t* dest = D_PixelAt(span.u, span.v);
        int16_t* stored = D_DepthAt(span.u, span.v);
        uint64_t depth = D_FixedDepth(local.iz.At(span.u, span.v));

        const auto draw = [&](int length, TexCoord start, TexCoord step) {
            for (int i = 0; i < length; i++, dest++, stored++, depth += depth_step) {
                const uint8_t texel = TexelAt(local.source, local.sourcewidth, start + step * i);
                const int64_t entry = static_cast<int64_t>(depth) >> DEPTH_FRACTION_BITS;
                if (texel != TRANSPARENT_COLOR && *stored <= entry) {
                    *stored = static_cast<int16_t>(entry);
                    *dest = texel;
                }
            }
        };
        ForEachSegment<SEGMENT_SHIFT>(span.count, PlaneWalk(local, span.u, span.v), draw);
    });
}
