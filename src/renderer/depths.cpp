// The loops that write a run of depths, in SSE2 and AVX2, and the notes that put them off.
//
// Each row of the depth target is cut into at most 64 blocks of columns, and a bit for each tells
// whether its noted depths are written. A block is written whole, and only once in a view, since a
// nearer model or particle may have changed its depths since.
#include "renderer/depths.h"

#include "core/math.h"
#include "renderer/target.h"
#include "renderer/video.h"

#include <algorithm>
#include <bit>
#include <immintrin.h>
#include <vector>

namespace {

constexpr float DEPTH_ONE = DEPTH_SCALE * (1 << DEPTH_FRACTION_BITS);
constexpr int SSE_LANES = 4;

// An entry is bits 16 to 31 of the stepped depth, so 32-bit lanes lose nothing. A span that does
// not end on a whole group ends with one that overlaps the group before, where both store the same.
struct NarrowDepths {
    static constexpr int GROUP = 2 * SSE_LANES;

    [[gnu::always_inline]] static void Fill(int16_t* dest, int count, uint32_t depth, uint32_t step)
    {
        if (count < GROUP) {
            for (int i = 0; i < count; i++)
                dest[i] = static_cast<int16_t>((depth + i * step) >> DEPTH_FRACTION_BITS);
            return;
        }
        const __m128i group_step = _mm_set1_epi32(GROUP * step);
        __m128i low = _mm_setr_epi32(depth, depth + step, depth + 2 * step, depth + 3 * step);
        __m128i high = _mm_add_epi32(low, _mm_set1_epi32(SSE_LANES * step));
        const auto store = [&](int i) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i),
                             _mm_packs_epi32(_mm_srai_epi32(low, DEPTH_FRACTION_BITS),
                                             _mm_srai_epi32(high, DEPTH_FRACTION_BITS)));
        };
        int i = 0;
        for (; i + GROUP <= count; i += GROUP) {
            store(i);
            low = _mm_add_epi32(low, group_step);
            high = _mm_add_epi32(high, group_step);
        }
        if (i < count) {
            const __m128i back = _mm_set1_epi32((i + GROUP - count) * step);
            low = _mm_sub_epi32(low, back);
            high = _mm_sub_epi32(high, back);
            store(count - GROUP);
        }
    }
};

// The same with AVX2. Its packing works within each half, so the halves of `low` hold entries 0
// to 3 and 8 to 11, and those of `high` 4 to 7 and 12 to 15.
struct WideDepths {
    static constexpr int GROUP = 4 * SSE_LANES;

    [[gnu::target("avx2")]] static void Fill(int16_t* dest, int count, uint32_t depth,
                                             uint32_t step)
    {
        if (count < GROUP) {
            NarrowDepths::Fill(dest, count, depth, step);
            return;
        }
        const auto at = [depth, step](uint32_t i) { return depth + i * step; };
        const __m256i group_step = _mm256_set1_epi32(GROUP * step);
        __m256i low = _mm256_setr_epi32(at(0), at(1), at(2), at(3), at(8), at(9), at(10), at(11));
        __m256i high = _mm256_add_epi32(low, _mm256_set1_epi32(SSE_LANES * step));
        int i = 0;
        for (; i + GROUP <= count; i += GROUP) {
            Store(dest + i, low, high);
            low = _mm256_add_epi32(low, group_step);
            high = _mm256_add_epi32(high, group_step);
        }
        if (i < count) {
            const __m256i back = _mm256_set1_epi32((i + GROUP - count) * step);
            Store(dest + count - GROUP, _mm256_sub_epi32(low, back), _mm256_sub_epi32(high, back));
        }
    }

    [[gnu::target("avx2")]] static void Store(int16_t* dest, __m256i low, __m256i high)
    {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest),
                            _mm256_packs_epi32(_mm256_srai_epi32(low, DEPTH_FRACTION_BITS),
                                               _mm256_srai_epi32(high, DEPTH_FRACTION_BITS)));
    }
};

[[gnu::target("avx2")]] void DepthRunWide(int16_t* dest, int count, DepthRamp ramp)
{
    WideDepths::Fill(dest, count, ramp.first, ramp.step);
}

constexpr int MOST_BLOCKS = 64;      // in a row
constexpr int LEAST_BLOCK_SHIFT = 7; // narrower blocks cost more to find than they save
constexpr int NONE = -1;

struct NotedSpan {
    int u;
    int end;
    DepthRamp ramp;
    int next; // another that starts in the same block
};

std::vector<NotedSpan> noted;
std::vector<int> starting;       // for each block of each row, the last span noted to start in it
std::vector<uint64_t> written;   // a bit for each block of each row
const int16_t* target = nullptr; // what they were noted for
int columns = 0;
int block_shift = LEAST_BLOCK_SHIFT;
int blocks = 0; // in a row

int* RowOfBlocks(int v)
{
    return &starting[static_cast<size_t>(v) * blocks];
}

void WriteOverlap(const NotedSpan& span, int v, int left, int right)
{
    const int from = std::max(span.u, left);
    const int to = std::min(span.end, right);
    if (from < to)
        D_DepthRun(D_DepthAt(from, v), to - from, span.ramp.From(from - span.u));
}

void WriteStarting(int first_span, int v, int left, int right)
{
    for (int i = first_span; i != NONE; i = noted[i].next)
        WriteOverlap(noted[i], v, left, right);
}

// Writes blocks `first` to `end` - 1 of a row. Spans do not overlap, so the one that reaches into
// the first from before starts in the nearest earlier block where any start.
void WriteBlocks(int v, int first, int end)
{
    const int* const row = RowOfBlocks(v);
    const int left = first << block_shift;
    const int right = std::min(end << block_shift, columns);
    for (int block = first - 1; block >= 0; block--) {
        if (row[block] != NONE) {
            WriteStarting(row[block], v, left, right);
            break;
        }
    }
    for (int block = first; block < end; block++)
        WriteStarting(row[block], v, left, right);
}

} // namespace

uint64_t D_FixedDepth(float iz)
{
    return ToInt64(static_cast<double>(iz) * DEPTH_ONE);
}

DepthRamp D_DepthRamp(const ScreenPlane& iz, int u, int v)
{
    return {static_cast<uint32_t>(D_FixedDepth(iz.At(u, v))),
            static_cast<uint32_t>(D_FixedDepth(iz.stepu))};
}

void D_DepthRun(int16_t* dest, int count, DepthRamp ramp)
{
    if (d_avx2)
        DepthRunWide(dest, count, ramp);
    else
        NarrowDepths::Fill(dest, count, ramp.first, ramp.step);
}

void D_BeginDepths()
{
    noted.clear();
    written.assign(vid.height, 0);
    target = d_depthtarget;
    columns = d_depthrowwidth;
    block_shift = LEAST_BLOCK_SHIFT;
    while ((columns - 1) >> block_shift >= MOST_BLOCKS)
        block_shift++;
    blocks = ((columns - 1) >> block_shift) + 1;
    starting.assign(static_cast<size_t>(vid.height) * blocks, NONE);
}

void D_NoteDepths(const Span* spans, const ScreenPlane& iz)
{
    ForEachSpan(spans, [&iz](const Span& span) {
        if (span.count <= 0)
            return;
        int& first = RowOfBlocks(span.v)[span.u >> block_shift];
        noted.push_back({span.u, span.u + span.count, D_DepthRamp(iz, span.u, span.v), first});
        first = static_cast<int>(noted.size()) - 1;
    });
}

void D_NeedDepths(int left, int top, int right, int bottom)
{
    if (d_depthtarget != target || d_depthrowwidth != columns || std::ssize(written) != vid.height)
        return; // the target has been replaced, and nothing is noted for the new one
    left = std::max(left, 0);
    right = std::min(right, columns);
    top = std::max(top, 0);
    bottom = std::min(bottom, vid.height);
    if (left >= right)
        return;

    const int first_block = left >> block_shift;
    const int last_block = (right - 1) >> block_shift;
    const uint64_t wanted =
        (~uint64_t{0} >> (MOST_BLOCKS - 1 - last_block)) & (~uint64_t{0} << first_block);
    for (int v = top; v < bottom; v++) {
        uint64_t missing = wanted & ~written[v];
        written[v] |= wanted;
        while (missing != 0) { // a run of missing blocks at a time
            const int first = std::countr_zero(missing);
            WriteBlocks(v, first, first + std::countr_one(missing >> first));
            missing &= missing + (missing & -missing); // the carry clears the run
        }
    }
}
