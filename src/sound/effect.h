// Named sound effects and their samples. Both are kept for the whole run.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

struct SoundCache {
    std::vector<float> data;       // mono, at the output's rate, from -1 to 1
    std::optional<int> loop_start; // an index of `data`
    int width = 0;                 // bytes per sample in the file; only ever listed

    int Length() const { return static_cast<int>(data.size()); }
};

struct SoundEffect {
    std::string name;
    std::optional<SoundCache> cache;
};

// In the order of their first naming.
inline std::deque<SoundEffect> known_sfx;

// Null, after a message, when the file is missing or unusable; the next call tries again.
const SoundCache* S_LoadSound(SoundEffect& effect);
