// Perspective at the price of a few divisions: a span is cut into segments, texture coordinates are
// computed exactly at their ends, and the pixels between are stepped linearly.
#pragma once

#include "renderer/spans.h"

#include <algorithm>
#include <array>
#include <bit>
#include <immintrin.h>

// Both have TEXEL_BITS fraction bits.
struct TexCoord {
    int32_t s = 0;
    int32_t t = 0;

    TexCoord operator+(TexCoord c) const { return {s + c.s, t + c.t}; }
    TexCoord operator-(TexCoord c) const { return {s - c.s, t - c.t}; }
    TexCoord operator*(int factor) const { return {s * factor, t * factor}; }
    TexCoord operator>>(int shift) const { return {s >> shift, t >> shift}; }
};

constexpr int MAX_SHORT_DIVISOR = 31;

// Quotients of 32-bit integers by 1 to MAX_SHORT_DIVISOR, truncated as integer division gives
// them, by a multiplication with the divisor's reciprocal rounded up. That product lies less than
// 2^-19 from the true quotient, and a whole quotient is never undershot, since the product moves
// away from 0 and rounding cannot pass a whole number. A quotient that is not whole lies at least
// 1 / divisor from any whole number, so truncating the product gives the same.
inline TexCoord ShortQuotient(TexCoord numerator, int divisor)
{
    static constexpr auto RECIPROCALS_UP = [] {
        std::array<double, MAX_SHORT_DIVISOR + 1> reciprocals{};
        for (int d = 1; d <= MAX_SHORT_DIVISOR; d++)
            reciprocals[d] = std::bit_cast<double>(std::bit_cast<uint64_t>(1.0 / d) + 1);
        return reciprocals;
    }();

    const __m128d numerators = _mm_cvtepi32_pd(_mm_setr_epi32(numerator.s, numerator.t, 0, 0));
    const __m128i quotients =
        _mm_cvttpd_epi32(_mm_mul_pd(numerators, _mm_set1_pd(RECIPROCALS_UP[divisor])));
    return {_mm_cvtsi128_si32(quotients), _mm_cvtsi128_si32(_mm_srli_si128(quotients, 4))};
}

// std::min(std::max(value, least), most) in each 32-bit lane, with SSE2 alone.
inline __m128i ClampLanes(__m128i value, __m128i least, __m128i most)
{
    const __m128i above_least = _mm_cmpgt_epi32(value, least);
    value = _mm_or_si128(_mm_and_si128(above_least, value), _mm_andnot_si128(above_least, least));
    const __m128i above_most = _mm_cmpgt_epi32(value, most);
    return _mm_or_si128(_mm_and_si128(above_most, most), _mm_andnot_si128(above_most, value));
}

// Adds the bias and holds the result within the limits. The sum may wrap on the way: a ray that
// runs along the plane meets it anywhere.
inline TexCoord BiasAndClamp(TexCoord raw, TexCoord bias, int32_t least, TexCoord most)
{
    const auto s = static_cast<int32_t>(int64_t{raw.s} + bias.s);
    const auto t = static_cast<int32_t>(int64_t{raw.t} + bias.t);
    return {std::min(std::max(s, least), most.s), std::min(std::max(t, least), most.t)};
}

// Follows a textured plane along a row of the screen.
struct PlaneWalk {
    PlaneWalk(const SpanSetup& plane, int u, int v)
        : setup(plane), sz(plane.sz.At(u, v)), tz(plane.tz.At(u, v)), iz(plane.iz.At(u, v))
    {
    }

    void Advance(int pixels)
    {
        const auto distance = static_cast<float>(pixels);
        sz += setup.sz.stepu * distance;
        tz += setup.tz.stepu * distance;
        iz += setup.iz.stepu * distance;
    }

    // Measured from the eye.
    TexCoord Raw() const
    {
        const float z = TEXEL_ONE / iz;
        return {ToInt(z * sz), ToInt(z * tz)};
    }

    // Steps are rounded down, so a segment of n pixels can fall up to n short of its end. Giving n
    // as `least` keeps it inside the texture.
    TexCoord Here(int32_t least) const
    {
        return BiasAndClamp(Raw(), {setup.sbias, setup.tbias}, least, {setup.smax, setup.tmax});
    }

    const SpanSetup& setup;
    float sz;
    float tz;
    float iz;
};

// Follows a walk's position a segment at a time, in the order and with the rounding of Advance(),
// and gives the ends of four segments at once.
class FourSegmentEnds {
public:
    // A lane for each end. `s` and `t` are the texture coordinates, unbiased and not yet truncated.
    struct Ends {
        __m128 sz;
        __m128 tz;
        __m128 iz;
        __m128 s;
        __m128 t;
    };

    FourSegmentEnds(const PlaneWalk& walk, int pixels)
        : step_(_mm_mul_ps(
              _mm_setr_ps(walk.setup.sz.stepu, walk.setup.tz.stepu, walk.setup.iz.stepu, 0),
              _mm_set1_ps(static_cast<float>(pixels)))),
          position_(_mm_setr_ps(walk.sz, walk.tz, walk.iz, 0))
    {
    }

    Ends Next()
    {
        // Four successive positions, which the transposition turns into what they are named after.
        Ends ends;
        ends.sz = _mm_add_ps(position_, step_);
        ends.tz = _mm_add_ps(ends.sz, step_);
        ends.iz = _mm_add_ps(ends.tz, step_);
        __m128 unused = position_ = _mm_add_ps(ends.iz, step_);
        _MM_TRANSPOSE4_PS(ends.sz, ends.tz, ends.iz, unused);

        const __m128 z = _mm_div_ps(_mm_set1_ps(TEXEL_ONE), ends.iz);
        ends.s = _mm_mul_ps(z, ends.sz);
        ends.t = _mm_mul_ps(z, ends.tz);
        return ends;
    }

    // Puts the walk at the end in `lane`.
    static void Leave(PlaneWalk& walk, const Ends& ends, int lane)
    {
        walk.sz = ends.sz[lane];
        walk.tz = ends.tz[lane];
        walk.iz = ends.iz[lane];
    }

private:
    __m128 step_;
    __m128 position_;
};

// Cuts `count` pixels into segments of 2^SHIFT and calls draw(length, start, step) for each. The
// last one ends on its own last pixel, so the walk never leaves the span. `draw` is inlined, so
// that its loop has a fixed length for all the others.
template <int SHIFT, typename Walk, typename Draw>
[[gnu::always_inline, gnu::flatten]] inline void ForEachSegment(int count, Walk walk, Draw draw)
{
    constexpr int LENGTH = 1 << SHIFT;

    const auto end_of_next = [&walk](int pixels_left) {
        walk.Advance(pixels_left > LENGTH ? LENGTH : pixels_left - 1);
        return walk.Here(LENGTH);
    };
    auto start = walk.Here(0);
    auto end = end_of_next(count);
    for (; count > LENGTH; count -= LENGTH) {
        const auto later = end_of_next(count - LENGTH); // its division runs while this one is drawn
        draw(LENGTH, start, (end - start) >> SHIFT);
        start = end;
        end = later;
    }
    static_assert(LENGTH - 1 <= MAX_SHORT_DIVISOR);
    draw(count, start, ShortQuotient(end - start, std::max(count - 1, 1)));
}
