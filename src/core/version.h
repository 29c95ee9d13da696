// The versions that the engine shows and tells its peers.
#pragma once

#include <string>

constexpr double ENGINE_VERSION = 1.09;
constexpr const char* BUILD_STAMP = "Exe: 20:51:29 Aug  5 2023\n";

// The platform and the program file's version, shown on the console's background.
inline std::string sys_version_text;
