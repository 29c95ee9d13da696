// The surfaces of the levels.
#pragma once

#include "formats/image.h"

#include <map>
#include <string>

namespace sample::levels {

std::map<std::string, formats::Image> LevelTextures();

} // namespace sample::levels
