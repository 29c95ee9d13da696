// The header of a RIFF/WAVE file.
#pragma once

#include "core/bytes.h"

#include <optional>
#include <string>

constexpr int32_t NOT_LOOPED = -1;

// As the file has it: only `samples` and `data` are known to agree.
struct WavInfo {
    uint32_t rate = 0;
    int width = 0; // bytes per sample
    int channels = 0;
    int32_t loop_start = NOT_LOOPED;
    int64_t samples = 0; // up to the loop's end, where the file marks one
    ByteSpan data;       // at least samples * width bytes
};

// Nothing, after a message, for a file that is not PCM or lacks a chunk. Throws BadData for one
// that is cut short. A loop that ends beyond the data is fatal.
std::optional<WavInfo> WAV_GetInfo(const std::string& name, ByteSpan file);
