// The last step of shading in colour: from lit channels, saturated to bytes, to a palette index.
// Blue, green and red bytes, read as one little-endian word, are the colour's index in the table.
#pragma once

#include "models/palette.h"

#include <emmintrin.h>

#include <array>
#include <cstdint>

class ColorLookup {
public:
    // Blue, green and red in the first three 32-bit lanes, saturated to bytes in the first lane.
    static __m128i Saturate(__m128i lanes)
    {
        const __m128i words = _mm_packs_epi32(lanes, lanes);
        return _mm_packus_epi16(words, words);
    }

    // The colour whose bytes are blue, green, red and 0 in the low 32 bits of `bytes`.
    uint8_t One(__m128i bytes) const { return At(static_cast<uint32_t>(_mm_cvtsi128_si32(bytes))); }

    // The indices in the table of the colours in the low 64 bits: the first, then the second.
    static std::array<uint32_t, 2> IndicesOfTwo(__m128i bytes)
    {
        const auto indices = static_cast<uint64_t>(_mm_cvtsi128_si64(bytes));
        return {static_cast<uint32_t>(indices), static_cast<uint32_t>(indices >> 32)};
    }

    // Starts reading an entry that At() will want soon.
    void Prefetch(uint32_t index) const
    {
        _mm_prefetch(reinterpret_cast<const char*>(table_ + index), _MM_HINT_T0);
    }

    uint8_t At(uint32_t index) const { return table_[index]; }

private:
    const uint8_t* table_ = r_table24to8.data();
};
