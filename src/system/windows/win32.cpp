// Conversions between the engine's UTF-8 and the system's UTF-16.
#include "system/windows/win32.h"

// Each conversion calls the system twice, first without room to learn the length and then to fill
// a string of that size. Lengths are passed along, so the views need no terminating zero. Empty
// text makes both calls return 0 and gives an empty string.
std::wstring ToUtf16(std::string_view text)
{
    const int length = static_cast<int>(text.size());
    std::wstring wide(MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(),
                        static_cast<int>(wide.size()));
    return wide;
}

std::string ToUtf8(std::wstring_view text)
{
    const auto convert = [&](char* out, size_t room) {
        return WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out,
                                   static_cast<int>(room), nullptr, nullptr);
    };
    std::string narrow(convert(nullptr, 0), '\0');
    convert(narrow.data(), narrow.size());
    return narrow;
}
