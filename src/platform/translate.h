// From the terms of the window system to the engine's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The key number for a virtual-key code, or 0. `character` is what the key types without shift,
// with a high bit for a dead key; it stands for the keys that are not the same on every layout.
int Sys_TranslateKey(unsigned virtual_key, unsigned character);

// Queues a press and a release for each whole notch of the wheel.
void Sys_QueueWheel(int delta);

// Splits at blanks and control characters. There is no quoting.
std::vector<std::string> Sys_SplitCommandLine(std::string_view line);
