// What the Win32 files share: the main window, and text in the system's encoding.
#pragma once

#include <string>
#include <string_view>
#include <windows.h>

// Set before the engine thread starts, and never again.
inline HWND main_window = nullptr;

std::wstring ToUtf16(std::string_view text);
std::string ToUtf8(std::wstring_view text);
