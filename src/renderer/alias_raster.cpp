// The two ways to fill an alias triangle: row by row between its edges, or by halving its edges
// until neighbouring points touch.
#include "renderer/alias_raster.h"

#include "models/alias_model.h"
#include "renderer/color_lookup.h"
#include "renderer/spans.h"
#include "renderer/target.h"
#include "renderer/view.h"

#include <emmintrin.h>
#include <tuple>

namespace {

// Halving costs the square of a triangle's length, and a model can claim to be finer than it is.
constexpr int MAX_SUBDIVIDED_LENGTH = 128;

constexpr int ROWS_AHEAD = 2;

// Wide enough to step any 32-bit gradient across any view.
template <typename Shader>
using Values = std::array<int64_t, ProjectedVertex<Shader>::VALUES>;

template <size_t N>
void Advance(std::array<int64_t, N>& values, const std::array<int64_t, N>& step, int64_t times = 1)
{
#pragma GCC unroll 6
    for (size_t i = 0; i < N; i++)
        values[i] += step[i] * times;
}

// The same, two values to an instruction. A row's values are read back two at a time, and a read
// that spans two smaller stores has to wait until they reach the cache.
template <size_t N>
void AdvanceInPairs(std::array<int64_t, N>& values, const std::array<int64_t, N>& step)
{
    static_assert(N % 2 == 0);
#pragma GCC unroll 3
    for (size_t i = 0; i < N; i += 2) {
        auto* const pair = reinterpret_cast<__m128i*>(&values[i]);
        const auto* const step_pair = reinterpret_cast<const __m128i*>(&step[i]);
        _mm_storeu_si128(pair, _mm_add_epi64(_mm_loadu_si128(pair), _mm_loadu_si128(step_pair)));
    }
}

template <typename Shader>
Values<Shader> ValuesOf(const ProjectedVertex<Shader>& vertex)
{
    Values<Shader> values;
    std::copy(vertex.values.begin(), vertex.values.end(), values.begin());
    return values;
}

// Twice the area; negative when the corners run clockwise.
template <typename Vertex>
int64_t SignedArea(const Vertex& a, const Vertex& b, const Vertex& c)
{
    return int64_t{a.v - b.v} * (a.u - c.u) - int64_t{a.u - b.u} * (a.v - c.v);
}

// The largest that a value other than the depth may be; the least is 0.
template <typename Shader>
int64_t Limit(const AliasRasterizer<Shader>& raster, int value)
{
    if (value >= ALIAS_LIGHT)
        return Shader::MAX_LIGHT;
    return ((value == ALIAS_S ? raster.skinwidth : raster.skinheight) << TEXEL_BITS) - 1;
}

// Rounded steps can carry a span past the skin's edge or the last light level. Values are linear,
// so its ends tell whether it is one of those few, and the least and most that a whole edge
// section can reach tell whether all of its spans are in range. The limits are worked out once for
// a triangle.
template <typename Shader>
class RangeTest {
public:
    explicit RangeTest(const AliasRasterizer<Shader>& raster)
    {
        for (int i = 0; i < ProjectedVertex<Shader>::VALUES; i++)
            limits_[i] = i == ALIAS_ZI ? 0 : Limit(raster, i);
    }

    // Whether all `count` pixels from `first` on have their values in range.
    bool Holds(const Values<Shader>& first, const Values<Shader>& step, int count) const
    {
        int64_t signs = 0;
#pragma GCC unroll 6
        for (int i = 0; i < ProjectedVertex<Shader>::VALUES; i++) {
            if (i == ALIAS_ZI)
                continue;
            const int64_t last = first[i] + step[i] * (count - 1);
            signs |= first[i] | (limits_[i] - first[i]) | last | (limits_[i] - last);
        }
        return signs >= 0;
    }

    // Whether every value from its `least` to its `most` is in range.
    bool Covers(const Values<Shader>& least, const Values<Shader>& most) const
    {
        int64_t signs = 0;
#pragma GCC unroll 6
        for (int i = 0; i < ProjectedVertex<Shader>::VALUES; i++) {
            if (i != ALIAS_ZI)
                signs |= least[i] | (limits_[i] - most[i]);
        }
        return signs >= 0;
    }

private:
    Values<Shader> limits_;
};

// The plain way, which is safe with any values.
template <typename Shader>
inline void DrawPixel(const AliasRasterizer<Shader>& raster, const Values<Shader>& values,
                      uint8_t& pixel, int16_t& depth)
{
    const int64_t entry = values[ALIAS_ZI] >> ALIAS_DEPTH_BITS;
    if (depth > entry)
        return;

    const auto value = [&](int i) { return std::clamp<int64_t>(values[i], 0, Limit(raster, i)); };
    typename Shader::Light light;
#pragma GCC unroll 3
    for (int i = 0; i < Shader::CHANNELS; i++)
        light[i] = static_cast<int>(value(ALIAS_LIGHT + i));
    const int64_t texel =
        (value(ALIAS_S) >> TEXEL_BITS) + (value(ALIAS_T) >> TEXEL_BITS) * raster.skinwidth;
    pixel = raster.shader(raster.skin[texel], light);
    depth = static_cast<int16_t>(entry);
}

// Does what a shader does, for light that changes steadily and stays within its range.
template <typename Shader>
class LightRamp;

template <>
class LightRamp<GreyAliasShader> {
public:
    LightRamp(const GreyAliasShader& shader, const int64_t* step) : shader_(shader), step_(*step) {}

    void Start(const int64_t* first) { light_ = *first; }
    uint8_t Shade(uint8_t texel) const { return shader_(texel, {static_cast<int>(light_)}); }
    void Advance() { light_ += step_; }

private:
    GreyAliasShader shader_;
    int64_t light_ = 0;
    int64_t step_;
};

// The channels are float lanes: blue, green and red, the order in which ColorLookup takes their
// bytes. A product too large for a float to hold exactly saturates anyway.
template <>
class LightRamp<ColoredAliasShader> {
public:
    LightRamp(const ColoredAliasShader& shader, const int64_t* step)
        : colors_(shader.colors), step_(Lanes(step))
    {
    }

    void Start(const int64_t* first) { light_ = Lanes(first); }
    uint8_t Shade(uint8_t texel) const
    {
        const __m128i lit =
            _mm_cvttps_epi32(_mm_mul_ps(_mm_loadu_ps(colors_[texel].data()), light_));
        return texel < LIT_COLORS ? lookup_.One(ColorLookup::Saturate(lit)) : texel;
    }
    void Advance() { light_ = _mm_add_ps(light_, step_); }

private:
    static __m128 Lanes(const int64_t* rgb)
    {
        return _mm_cvtepi32_ps(_mm_setr_epi32(static_cast<int>(rgb[2]), static_cast<int>(rgb[1]),
                                              static_cast<int>(rgb[0]), 0));
    }

    const ColoredAliasShader::Factors* colors_;
    ColorLookup lookup_;
    __m128 light_ = _mm_setzero_ps();
    __m128 step_;
};

// Where a triangle's rows go, one row at a time. Copied, since a stored pixel could alias the
// globals.
struct RowTarget {
    uint8_t* pixels;
    int16_t* depths;
    ptrdiff_t rowbytes = d_drawrowbytes;
    ptrdiff_t depthrowwidth = d_depthrowwidth;

    explicit RowTarget(int v) : pixels(D_PixelAt(0, v)), depths(D_DepthAt(0, v)) {}

    void NextRow()
    {
        pixels += rowbytes;
        depths += depthrowwidth;
    }
};

// Fills the spans of a triangle whose values stay in range, set up once for all of them. In range,
// s and t are below 2^31, so one 64-bit word holds both, t in its upper half, and steps them with
// one addition; the whole texels lie in its bits 16 to 31 and 48 to 63.
template <typename Shader>
class SpanFiller {
public:
    SpanFiller(const AliasRasterizer<Shader>& raster, const Values<Shader>& step)
        : skin_(raster.skin),
          to_offset_(uint64_t{1} << 32 | static_cast<uint32_t>(raster.skinwidth)),
          place_step_(Pack(step[ALIAS_S], step[ALIAS_T])), depth_step_(step[ALIAS_ZI]),
          light_(raster.shader, &step[ALIAS_LIGHT])
    {
    }

    // Works on copies, since a stored pixel could alias whatever the filler holds.
    void Fill(uint8_t* const pixels, int16_t* const depths, int count,
              const Values<Shader>& first) const
    {
        const uint8_t* const skin = skin_;
        const uint64_t to_offset = to_offset_;
        const int64_t place_step = place_step_;
        const int64_t depth_step = depth_step_;
        LightRamp<Shader> light = light_;
        light.Start(&first[ALIAS_LIGHT]);
        int64_t place = Pack(first[ALIAS_S], first[ALIAS_T]);
        int64_t depth = first[ALIAS_ZI];

        for (int64_t x = 0; x < count; x++, place += place_step, depth += depth_step) {
            const int64_t entry = depth >> ALIAS_DEPTH_BITS;
            if (depths[x] <= entry) {
                depths[x] = static_cast<int16_t>(entry);
                pixels[x] = light.Shade(skin[Offset(place, to_offset)]);
            }
            light.Advance();
        }
    }

private:
    static constexpr uint64_t WHOLE_TEXELS = 0x0000'FFFF'0000'FFFF; // of a place shifted down
    static_assert(MAX_SKIN_SIZE < 1 << 16);

    // A sum of the true values, which never carries from s into t, since every place is in range.
    static int64_t Pack(int64_t s, int64_t t) { return s + t * (int64_t{1} << 32); }

    // s + t * width in the upper half of the product with (1 << 32 | width): the lower half's
    // s * width never carries into it, since skins are less than 2^16 texels wide.
    static uint64_t Offset(int64_t place, uint64_t to_offset)
    {
        return ((static_cast<uint64_t>(place) >> TEXEL_BITS & WHOLE_TEXELS) * to_offset) >> 32;
    }

    const uint8_t* skin_;
    uint64_t to_offset_;
    int64_t place_step_;
    int64_t depth_step_;
    LightRamp<Shader> light_;
};

template <typename Shader>
void DrawSpan(const AliasRasterizer<Shader>& raster, const SpanFiller<Shader>& filler,
              bool in_range, uint8_t* const pixels, int16_t* const depths, int count,
              const Values<Shader>& first, const Values<Shader>& step)
{
    if (in_range) {
        filler.Fill(pixels, depths, count, first);
        return;
    }
    Values<Shader> values = first;
    for (int x = 0; x < count; x++, Advance(values, step))
        DrawPixel(raster, values, pixels[x], depths[x]);
}

template <typename Shader>
struct Gradients {
    Values<Shader> across; // for each pixel to the right
    Values<Shader> down;
};

template <typename Shader>
Gradients<Shader> D_TriangleGradients(const ProjectedVertex<Shader>& a,
                                      const ProjectedVertex<Shader>& b,
                                      const ProjectedVertex<Shader>& c, int64_t area)
{
    const auto from_c = [](int64_t value, int64_t at_c) {
        return static_cast<float>(value - at_c);
    };
    const float inverse = 1 / static_cast<float>(area);

    Gradients<Shader> gradients;
    for (int i = 0; i < std::ssize(a.values); i++) {
        const float qa = from_c(a.values[i], c.values[i]);
        const float qb = from_c(b.values[i], c.values[i]);
        const float across = (qb * from_c(a.v, c.v) - qa * from_c(b.v, c.v)) * inverse;
        const float down = (qb * from_c(a.u, c.u) - qa * from_c(b.u, c.u)) * -inverse;

        // Light is rounded up, so that it errs away from falling below 0.
        gradients.across[i] = ToInt(i >= ALIAS_LIGHT ? std::ceil(across) : across);
        gradients.down[i] = ToInt(i >= ALIAS_LIGHT ? std::ceil(down) : down);
    }
    return gradients;
}

// Follows an edge downwards without error: `u` is the first column that is not left of it.
struct EdgeStepper {
    int u = 0;
    int endrow = 0;
    int base = 0; // columns per row, rounded down
    int remainder = 0;
    int height = 0;
    int error = -1;

    EdgeStepper() = default;

    template <typename Vertex>
    EdgeStepper(const Vertex& from, const Vertex& to)
        : u(from.u), endrow(to.v), height(to.v - from.v)
    {
        const int width = to.u - from.u;
        base = width / height - (width % height < 0);
        remainder = width - base * height;
    }

    // Returns whether it moved one column more than `base`.
    bool NextRow()
    {
        error += remainder;
        const bool extra = error >= 0;
        error -= extra ? height : 0;
        u += base + extra;
        return extra;
    }
};

// The left edge also carries the values at which each span starts.
template <typename Shader>
struct LeftEdge {
    using Vertex = ProjectedVertex<Shader>;
    using Corners = std::array<const Vertex*, 3>;

    EdgeStepper stepper;
    Values<Shader> values;
    std::array<Values<Shader>, 2> steps; // without and with the extra column
    bool in_range = false;               // for every span that the section starts

    void Begin(const Vertex& from, const Vertex& to, const Gradients<Shader>& gradients,
               bool is_second, const Corners& corners, const RangeTest<Shader>& range)
    {
        stepper = {from, to};
        values = ValuesOf(from);
        if (is_second) {
            for (const int i : {ALIAS_S, ALIAS_T})
                values[i] &= -1 << TEXEL_BITS;
        }

        // Going left, the light's step must be rounded down for it to err upwards.
        Values<Shader> across = gradients.across;
        for (int i = ALIAS_LIGHT; i < std::ssize(across); i++)
            across[i] -= stepper.base < 0;
        steps[0] = gradients.down;
        Advance(steps[0], across, stepper.base);
        steps[1] = steps[0];
        Advance(steps[1], across);
        in_range = KeepsInRange(from, to, gradients, corners, range);
    }

    void NextRow() { AdvanceInPairs(values, steps[stepper.NextRow()]); }

private:
    // A span starts at the edge and steps across, so a pixel's values are the affine function that
    // has `values` at `from` and the triangle's gradients; only light on an edge that runs left is
    // carried above it, by at most the edge's width, since its step there is rounded down. Drawn
    // pixels lie inside the triangle, where an affine function keeps between its values at the
    // corners.
    bool KeepsInRange(const Vertex& from, const Vertex& to, const Gradients<Shader>& gradients,
                      const Corners& corners, const RangeTest<Shader>& range) const
    {
        Values<Shader> least;
        Values<Shader> most;
        least.fill(INT64_MAX);
        most.fill(INT64_MIN);
        for (const Vertex* corner : corners) {
            for (int i = 0; i < Vertex::VALUES; i++) {
                const int64_t value = values[i] + int64_t{corner->v - from.v} * gradients.down[i] +
                                      int64_t{corner->u - from.u} * gradients.across[i];
                least[i] = std::min(least[i], value);
                most[i] = std::max(most[i], value);
            }
        }
        if (stepper.base < 0) {
            for (int i = ALIAS_LIGHT; i < Vertex::VALUES; i++)
                most[i] += from.u - to.u;
        }
        return range.Covers(least, most);
    }
};

template <typename Shader>
void Plot(const AliasRasterizer<Shader>& raster, const ProjectedVertex<Shader>& point)
{
    if (point.u < r_viewdef.rectright && point.v < r_viewdef.rectbottom)
        DrawPixel(raster, ValuesOf(point), *D_PixelAt(point.u, point.v),
                  *D_DepthAt(point.u, point.v));
}

template <typename Vertex>
int PixelsApart(const Vertex& a, const Vertex& b)
{
    return std::max(std::abs(a.u - b.u), std::abs(a.v - b.v));
}

template <typename Shader, typename Vertex>
void D_SubdivideTriangle(const AliasRasterizer<Shader>& raster, const Vertex* a, const Vertex* b,
                         const Vertex* c)
{
    // Turn the triangle until the edge from a to b is one that needs splitting.
    if (PixelsApart(*a, *b) <= 1) {
        if (PixelsApart(*b, *c) > 1)
            std::tie(a, b, c) = std::tuple(b, c, a);
        else if (PixelsApart(*c, *a) > 1)
            std::tie(a, b, c) = std::tuple(c, a, b);
        else
            return;
    }

    Vertex middle{(a->u + b->u) >> 1, (a->v + b->v) >> 1};
    for (int i = 0; i < Vertex::VALUES; i++)
        middle.values[i] = static_cast<int>((int64_t{a->values[i]} + b->values[i]) >> 1);

    // The triangle on the edge's other side runs along it backwards, so just one of them plots.
    if (b->v < a->v || (b->v == a->v && b->u >= a->u))
        Plot(raster, middle);

    D_SubdivideTriangle(raster, c, a, &middle);
    D_SubdivideTriangle(raster, c, &middle, b);
}

} // namespace

const ColoredAliasShader::Factors* ColoredAliasShader::PaletteFactors()
{
    static const auto palette = [] {
        constexpr float NORMAL = 1 << NORMAL_BITS;
        std::array<Factors, PALETTE_COLORS> factors{};
        for (int i = 0; i < LIT_COLORS; i++) {
            const Rgb color = PaletteColor(i);
            factors[i] = {static_cast<float>(color.blue) / NORMAL,
                          static_cast<float>(color.green) / NORMAL,
                          static_cast<float>(color.red) / NORMAL};
        }
        return factors;
    }();
    return palette.data();
}

template <typename Shader>
void AliasRasterizer<Shader>::D_RasterizeTriangle(const Vertex& a, const Vertex& b,
                                                  const Vertex& c) const
{
    const int64_t area = SignedArea(a, b, c);
    if (area >= 0)
        return;
    const Gradients<Shader> gradients = D_TriangleGradients(a, b, c, area);

    // Clockwise from the top, and back to it. The right side runs forwards and the left backwards.
    std::array<const Vertex*, 4> ring{&a, &b, &c, &a};
    if (b.v < a.v && b.v <= c.v)
        ring = {&b, &c, &a, &b};
    else if (c.v < a.v)
        ring = {&c, &a, &b, &c};
    const int top = ring[0]->v;
    const int bottom = std::max(ring[1]->v, ring[2]->v);

    const AliasRasterizer raster = *this;
    const RangeTest range(raster);
    const SpanFiller<Shader> filler(raster, gradients.across);
    RowTarget target(top);
    LeftEdge<Shader> left;
    EdgeStepper right;
    for (int row = top; row < bottom; row++, target.NextRow()) {
        if (row == top || row == left.stepper.endrow) {
            const int from = ring[2]->v > row ? 3 : 2;
            left.Begin(*ring[from], *ring[from - 1], gradients, row != top,
                       {ring[0], ring[1], ring[2]}, range);
        }
        if (row == top || row == right.endrow) {
            const int from = ring[1]->v > row ? 0 : 1;
            right = {*ring[from], *ring[from + 1]};
        }
        const int u = left.stepper.u;
        if (row + ROWS_AHEAD < bottom) { // the processor cannot guess where a row will start
            __builtin_prefetch(target.depths + ROWS_AHEAD * target.depthrowwidth + u);
            __builtin_prefetch(target.pixels + ROWS_AHEAD * target.rowbytes + u);
        }
        if (const int count = right.u - u; count > 0) {
            const bool in_range =
                left.in_range || range.Holds(left.values, gradients.across, count);
            DrawSpan(raster, filler, in_range, target.pixels + u, target.depths + u, count,
                     left.values, gradients.across);
        }
        left.NextRow();
        right.NextRow();
    }
}

template <typename Shader>
void AliasRasterizer<Shader>::SubdivideTriangle(const Vertex& a, Vertex b, Vertex c) const
{
    if (SignedArea(a, b, c) >= 0)
        return;
    // In grey light, one row of the colour map serves the whole triangle.
    if constexpr (std::is_same_v<Shader, GreyAliasShader>)
        b.values[ALIAS_LIGHT] = c.values[ALIAS_LIGHT] = a.values[ALIAS_LIGHT];
    if (std::max({PixelsApart(a, b), PixelsApart(b, c), PixelsApart(c, a)}) > MAX_SUBDIVIDED_LENGTH)
        D_RasterizeTriangle(a, b, c);
    else
        D_SubdivideTriangle<Shader, Vertex>(*this, &a, &b, &c);
}

template <typename Shader>
void AliasRasterizer<Shader>::PlotPoint(const Vertex& point) const
{
    Plot(*this, point);
}

template struct AliasRasterizer<GreyAliasShader>;
template struct AliasRasterizer<ColoredAliasShader>;
