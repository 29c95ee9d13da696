// The loops that most pixels of a frame pass through. They copy their set-up into locals, since any
// byte that they store could alias it. The SSE2 loops give the very bits that their plain
// counterparts would.
#include "renderer/spans.h"

#include "renderer/segments.h"
#include "renderer/target.h"
#include "renderer/view.h"

#include <cstring>
#include <emmintrin.h>

namespace {

constexpr int SEGMENT_SHIFT = 3;
constexpr int SEGMENT = 1 << SEGMENT_SHIFT;
constexpr int LANES = 4;
constexpr int BATCH = LANES * SEGMENT; // pixels; each SSE2 lane works on a segment of its own

constexpr uint8_t TRANSPARENT_TEXEL = 255;

constexpr int DEPTH_FRACTION_BITS = 16;
constexpr float DEPTH_ONE = DEPTH_SCALE * (1 << DEPTH_FRACTION_BITS);

uint8_t TexelAt(const SpanSetup& setup, TexCoord at)
{
    return setup.source[(at.s >> TEXEL_BITS) + (at.t >> TEXEL_BITS) * setup.sourcewidth];
}

void DrawSegment(uint8_t* dest, int length, const SpanSetup& setup, TexCoord start, TexCoord step)
{
    for (int i = 0; i < length; i++)
        dest[i] = TexelAt(setup, start + step * i);
}

__m128i Select(__m128i mask, __m128i if_set, __m128i if_clear)
{
    return _mm_or_si128(_mm_and_si128(mask, if_set), _mm_andnot_si128(mask, if_clear));
}

// One texture coordinate in each of a batch's segments.
class BatchCoordinate {
public:
    BatchCoordinate(int32_t start, int32_t bias, int32_t most)
        : bias_(_mm_set1_epi32(bias)), most_(_mm_set1_epi32(most)), ends_(_mm_set1_epi32(start))
    {
    }

    // Begins the next batch, given the unbiased values at its segments' ends.
    void Aim(__m128 raw_ends)
    {
        const __m128i least = _mm_set1_epi32(SEGMENT);
        __m128i ends = _mm_add_epi32(_mm_cvttps_epi32(raw_ends), bias_);
        ends = Select(_mm_cmpgt_epi32(ends, least), ends, least);
        ends = Select(_mm_cmpgt_epi32(ends, most_), most_, ends);

        // Each segment starts where the one in the lane before it ends.
        value_ = _mm_or_si128(_mm_slli_si128(ends, 4), _mm_srli_si128(ends_, 12));
        step_ = _mm_srai_epi32(_mm_sub_epi32(ends, value_), SEGMENT_SHIFT);
        ends_ = ends;
    }

    // The value at the next pixel of every segment.
    __m128i Next()
    {
        const __m128i value = value_;
        value_ = _mm_add_epi32(value, step_);
        return value;
    }

    int32_t LastEnd() const { return _mm_cvtsi128_si32(_mm_srli_si128(ends_, 12)); }

private:
    __m128i bias_;
    __m128i most_;
    __m128i ends_;
    __m128i value_{};
    __m128i step_{};
};

// s + t * width, as one multiply-add of the coordinates' whole parts by the pairs (1, width).
__m128i TexelOffsets(__m128i s, __m128i t, __m128i one_and_width)
{
    const __m128i whole_t = _mm_and_si128(t, _mm_set1_epi32(-(1 << TEXEL_BITS)));
    return _mm_madd_epi16(_mm_or_si128(_mm_srli_epi32(s, TEXEL_BITS), whole_t), one_and_width);
}

// Draws whole batches and returns the coordinates at which the last one ends.
TexCoord DrawBatches(uint8_t* dest, int batches, PlaneWalk& walk, TexCoord start)
{
    const SpanSetup& setup = walk.setup;
    const uint8_t* const source = setup.source;
    const __m128i one_and_width = _mm_set1_epi32(1 | setup.sourcewidth << 16);
    const __m128 step = _mm_mul_ps(_mm_setr_ps(setup.sz.stepu, setup.tz.stepu, setup.iz.stepu, 0),
                                   _mm_set1_ps(SEGMENT));
    __m128 position = _mm_setr_ps(walk.sz, walk.tz, walk.iz, 0);
    BatchCoordinate s(start.s, setup.sbias, setup.smax);
    BatchCoordinate t(start.t, setup.tbias, setup.tmax);

    for (; batches > 0; batches--, dest += BATCH) {
        // Four successive positions, which the transposition turns into what they are named after.
        __m128 sz = _mm_add_ps(position, step);
        __m128 tz = _mm_add_ps(sz, step);
        __m128 iz = _mm_add_ps(tz, step);
        __m128 unused = position = _mm_add_ps(iz, step);
        _MM_TRANSPOSE4_PS(sz, tz, iz, unused);

        const __m128 z = _mm_div_ps(_mm_set1_ps(TEXEL_ONE), iz);
        s.Aim(_mm_mul_ps(z, sz));
        t.Aim(_mm_mul_ps(z, tz));

        alignas(16) uint32_t offsets[SEGMENT][LANES];
#pragma GCC unroll 8
        for (auto& pixel : offsets) {
            _mm_store_si128(reinterpret_cast<__m128i*>(pixel),
                            TexelOffsets(s.Next(), t.Next(), one_and_width));
        }
        for (int lane = 0; lane < LANES; lane++) {
#pragma GCC unroll 8
            for (int i = 0; i < SEGMENT; i++)
                dest[lane * SEGMENT + i] = source[offsets[i][lane]];
        }
    }

    walk.sz = position[0];
    walk.tz = position[1];
    walk.iz = position[2];
    return {s.LastEnd(), t.LastEnd()};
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

    if (const auto batches = static_cast<int>((stop - dest) / BATCH); batches > 0) {
        start = DrawBatches(dest, batches, walk, start);
        dest += batches * BATCH;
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
                if (texel != TRANSPARENT_TEXEL && *stored <= entry) {
                    *stored = static_cast<int16_t>(entry);
                    *dest = texel;
                }
            }
        };
        ForEachSegment<SEGMENT_SHIFT>(span->count, PlaneWalk(local, span->u, span->v), draw);
    }
}
