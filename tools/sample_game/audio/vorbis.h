// Ogg Vorbis files, through libvorbisenc.
#pragma once

#include "core/bytes.h"

namespace sample::audio {

// The channels are equally long, and their samples run from -1 to 1.
Bytes WriteVorbis(const std::vector<std::span<const float>>& channels, int rate);

} // namespace sample::audio
