// Where the silent device's samples go.
#pragma once

#include "system/audio.h"

#include <functional>

// When set, it is given each buffer as that is queued. Returning false makes the device fail.
inline std::function<bool(const AudioFormat&, std::span<const float>)> audio_sink;
