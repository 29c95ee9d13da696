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
    uint8_t One(__m128i bytes) const
    {
        return table_[static_cast<uint32_t>(_mm_cvtsi128_si32(bytes))];
    }

    // The same for the low 64 bits: the first colour, then the second.
    std::array<uint8_t, 2> Two(__m128i bytes) const
    {
        const auto indices = static_cast<uint64_t>(_mm_cvtsi128_si64(bytes));
        return {table_[static_cast<uint32_t>(indices)], table_[indices >> 32]};
    }

private:
    const uint8_t* table_ = r_table24to8.data();
};
