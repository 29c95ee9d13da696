// Makes a sound effect's samples from its file.
#pragma once

#include "core/bytes.h"
#include "core/cvar.h"
#include "sound/effect.h"

#include <optional>
#include <string>

extern Cvar loadas8bit;

// Nothing, after a message, for a file that is not a mono sound of 8 or 16 bits, or not a WAV file.
// Throws BadData for one that is damaged.
std::optional<SoundCache> S_DecodeSound(const std::string& name, ByteSpan file);
