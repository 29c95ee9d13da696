// The .lit file, which gives each light sample of a map a colour.
#pragma once

#include "core/bytes.h"

#include <string>

// Three bytes for each of the map's samples, with the colour table made ready for them. Empty when
// the map has no valid file.
Bytes Mod_LoadColoredLight(const std::string& map_name, size_t samples);
