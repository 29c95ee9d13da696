// The loops that most pixels of a frame pass through. They copy their set-up into locals, since any
// byte that they store could alias it. The SSE2 loops give the very bits that their plain
// counterparts would.
#include "renderer/spans.h"

#include "models/palette.h"
#include "renderer/segments.h"
#include "renderer/target.h"
#include "renderer/view.h"

#include <cstring>
#include <emmintrin.h>
#include <span>
#include <utility>

namespace {

constexpr int SEGMENT_SHIFT = 3;
constexpr int SEGMENT = 1 << SEGMENT_SHIFT;
constexpr int LANES = 4;
constexpr int BATCH = LANES * SEGMENT; // pixels; each SSE2 lane works on a segment of its own
constexpr int PLANNED_BATCHES = 32;

constexpr int DEPTH_FRACTION_BITS = 16;
constexpr float DEPTH_ONE = DEPTH_SCALE * (1 << DEPTH_FRACTION_BITS);

uint8_t TexelAt(const SpanSetup& setup, TexCoord at)
{
    return setup.source[(at.s >> TEXEL_BITS) + (at.t >> TEXEL_BITS) * setup.sourcewidth];
}

void DrawSegment(uint8_t* dest, int length, const SpanSetup& setup, TexCoord start, TexCoord step)
{
#pragma GCC unroll 8
    for (int i = 0; i < length; i++)
        dest[i] = TexelAt(setup, start + step * i);
}

__m128i Select(__m128i mask, __m128i if_set, __m128i if_clear)
{
    return _mm_or_si128(_mm_and_si128(mask, if_set), _mm_andnot_si128(mask, if_clear));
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
        const __m128i least = _mm_set1_epi32(SEGMENT);
        __m128i ends = _mm_add_epi32(_mm_cvttps_epi32(raw_ends), bias_);
        ends = Select(_mm_cmpgt_epi32(ends, least), ends, least);
        ends = Select(_mm_cmpgt_epi32(ends, most_), most_, ends);

        // Each segment starts where the one in the lane before it ends.
        const __m128i starts = _mm_or_si128(_mm_slli_si128(ends, 4), _mm_srli_si128(ends_, 12));
        ends_ = ends;
        return {starts, _mm_srai_epi32(_mm_sub_epi32(ends, starts), SEGMENT_SHIFT)};
    }

    int32_t LastEnd() const { return _mm_cvtsi128_si32(_mm_srli_si128(ends_, 12)); }

private:
    __m128i bias_;
    __m128i most_;
    __m128i ends_;
};

struct Batch {
    LaneRamp s;
    LaneRamp t;
};

// Does the perspective for the batches that follow `start`, and returns where the last one ends.
TexCoord PlanBatches(std::span<Batch> batches, PlaneWalk& walk, TexCoord start)
{
    const SpanSetup& setup = walk.setup;
    const __m128 step = _mm_mul_ps(_mm_setr_ps(setup.sz.stepu, setup.tz.stepu, setup.iz.stepu, 0),
                                   _mm_set1_ps(SEGMENT));
    __m128 position = _mm_setr_ps(walk.sz, walk.tz, walk.iz, 0);
    BatchCoordinate s(start.s, setup.sbias, setup.smax);
    BatchCoordinate t(start.t, setup.tbias, setup.tmax);

    for (Batch& batch : batches) {
        // Four successive positions, which the transposition turns into what they are named after.
        __m128 sz = _mm_add_ps(position, step);
        __m128 tz = _mm_add_ps(sz, step);
        __m128 iz = _mm_add_ps(tz, step);
        __m128 unused = position = _mm_add_ps(iz, step);
        _MM_TRANSPOSE4_PS(sz, tz, iz, unused);

        const __m128 z = _mm_div_ps(_mm_set1_ps(TEXEL_ONE), iz);
        batch = {s.RampTo(_mm_mul_ps(z, sz)), t.RampTo(_mm_mul_ps(z, tz))};
    }

    walk.sz = position[0];
    walk.tz = position[1];
    walk.iz = position[2];
    return {s.LastEnd(), t.LastEnd()};
}

// s + t * width, as one multiply-add of the coordinates' whole parts by the pairs (1, width).
__m128i TexelOffsets(__m128i s, __m128i t, __m128i one_and_width)
{
    const __m128i whole_t = _mm_and_si128(t, _mm_set1_epi32(-(1 << TEXEL_BITS)));
    return _mm_madd_epi16(_mm_or_si128(_mm_srli_epi32(s, TEXEL_BITS), whole_t), one_and_width);
}

void DrawBatch(uint8_t* dest, const SpanSetup& setup, Batch batch)
{
    const __m128i one_and_width = _mm_set1_epi32(1 | setup.sourcewidth << 16);
    alignas(16) uint32_t offsets[SEGMENT][LANES];
#pragma GCC unroll 8
    for (auto& pixel : offsets) {
        _mm_store_si128(reinterpret_cast<__m128i*>(pixel),
                        TexelOffsets(batch.s.Next(), batch.t.Next(), one_and_width));
    }
    for (int lane = 0; lane < LANES; lane++) {
        uint64_t pixels = 0;
#pragma GCC unroll 8
        for (int i = 0; i < SEGMENT; i++)
            pixels |= uint64_t{setup.source[offsets[i][lane]]} << 8 * i;
        std::memcpy(dest + lane * SEGMENT, &pixels, SEGMENT);
    }
}

// Segments are aligned in memory, so those of neighbouring rows line up on the screen.
void DrawTexturedSpan(const Span& span, const SpanSetup& setup)
{
    uint8_t* dest = D_PixelAt(span.u, span.v);
    uint8_t* const stop = dest + span.count;
    PlaneWalk walk(setup, span.u, span.v);
    TexCoord start = walk.Here(0);

    const auto draw_up_to_next = [&](int length, auto divide) {
        walk.Advance(length);
        const TexCoord end = walk.Here(SEGMENT);
        DrawSegment(dest, length, setup, start, divide(end - start));
        dest += length;
        start = end;
    };

    const auto head = static_cast<int>(-reinterpret_cast<uintptr_t>(dest) % SEGMENT);
    if (head != 0 && head < span.count)
        draw_up_to_next(head, [head](TexCoord change) { return change / head; });

    // Planning well ahead lets the divisions overlap, where drawing at once would wait for each.
    while (stop - dest >= BATCH) {
        std::array<Batch, PLANNED_BATCHES> room;
        const std::span batches(room.data(), std::min<size_t>((stop - dest) / BATCH, room.size()));
        start = PlanBatches(batches, walk, start);
        for (const Batch& batch : batches) {
            DrawBatch(dest, setup, batch);
            dest += BATCH;
        }
    }
    while (stop - dest >= SEGMENT)
        draw_up_to_next(SEGMENT, [](TexCoord change) { return change >> SEGMENT_SHIFT; });

    if (const auto tail = static_cast<int>(stop - dest); tail > 0) {
        walk.Advance(tail - 1);
        DrawSegment(dest, tail, setup, start, (walk.Here(SEGMENT) - start) / std::max(tail - 1, 1));
    }
}

// Depths are stepped with DEPTH_FRACTION_BITS extra bits, and wrap rather than overflow.
uint64_t FixedDepth(float iz)
{
    return ToInt64(static_cast<double>(iz) * DEPTH_ONE);
}

// An entry is bits 16 to 31 of the stepped depth, so 32-bit lanes lose nothing.
void FillDepths(int16_t* dest, int count, uint32_t depth, uint32_t step)
{
    constexpr int GROUP = 2 * LANES;

    __m128i low = _mm_setr_epi32(depth, depth + step, depth + 2 * step, depth + 3 * step);
    __m128i high = _mm_add_epi32(low, _mm_set1_epi32(LANES * step));
    const __m128i group_step = _mm_set1_epi32(GROUP * step);

    int i = 0;
    for (; i + GROUP <= count; i += GROUP) {
        const __m128i entries = _mm_packs_epi32(_mm_srai_epi32(low, DEPTH_FRACTION_BITS),
                                                _mm_srai_epi32(high, DEPTH_FRACTION_BITS));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), entries);
        low = _mm_add_epi32(low, group_step);
        high = _mm_add_epi32(high, group_step);
    }
    for (; i < count; i++)
        dest[i] = static_cast<int16_t>((depth + i * step) >> DEPTH_FRACTION_BITS);
}

} // namespace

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
    for (const Span* span = spans; span; span = span->next)
        std::memset(D_PixelAt(span->u, span->v), color, std::max(span->count, 0));
}

void D_TexturedSpans8(const Span* spans, const SpanSetup& setup)
{
    const SpanSetup local = setup;
    for (const Span* span = spans; span; span = span->next) {
        if (span->count > 0)
            DrawTexturedSpan(*span, local);
    }
}

void D_DepthSpans(const Span* spans, const ScreenPlane& iz)
{
    const auto step = static_cast<uint32_t>(FixedDepth(iz.stepu));
    for (const Span* span = spans; span; span = span->next) {
        const auto depth = static_cast<uint32_t>(FixedDepth(iz.At(span->u, span->v)));
        FillDepths(D_DepthAt(span->u, span->v), span->count, depth, step);
    }
}

void D_FenceSpans(const Span* spans, const SpanSetup& setup)
{
    const SpanSetup local = setup;
    const uint64_t depth_step = FixedDepth(local.iz.stepu);

    for (const Span* span = spans; span; span = span->next) {
        if (span->count <= 0)
            continue;
        uint8_t* dest = D_PixelAt(span->u, span->v);
        int16_t* stored = D_DepthAt(span->u, span->v);
        uint64_t depth = FixedDepth(local.iz.At(span->u, span->v));

        const auto draw = [&](int length, TexCoord start, TexCoord step) {
            for (int i = 0; i < length; i++, dest++, stored++, depth += depth_step) {
                const uint8_t texel = TexelAt(local, start + step * i);
                const int64_t entry = static_cast<int64_t>(depth) >> DEPTH_FRACTION_BITS;
                if (texel != TRANSPARENT_COLOR && *stored <= entry) {
                    *stored = static_cast<int16_t>(entry);
                    *dest = texel;
                }
            }
        };
        ForEachSegment<SEGMENT_SHIFT>(span->count, PlaneWalk(local, span->u, span->v), draw);
    }
}
