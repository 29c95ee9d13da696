// Sound effects as PCM WAV files.
#pragma once

#include "core/bytes.h"

namespace formats {

struct WavOptions {
    int rate = 22050;
    int bits = 16; // or 8
    int channels = 1;
    int loop_start = -1; // the sample that the cue point names; negative for a sound played once
    int loop_length = 0; // 0 leaves the marker out, so that the loop runs to the end
};

// Samples run from -1 to 1 and are clamped; channels are interleaved.
Bytes WriteWav(std::span<const float> samples, WavOptions options = {});

} // namespace formats
