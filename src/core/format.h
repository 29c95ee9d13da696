// Formatting into a string of any length or into a fixed one, and the check of a format against
// its arguments.
#pragma once

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>

// Has the compiler check a function's arguments against its format, which is argument `index`.
#ifdef __clang__
#define PRINTF_LIKE(index) [[gnu::format(printf, index, (index) + 1)]]
#else
#define PRINTF_LIKE(index) [[gnu::format(gnu_printf, index, (index) + 1)]]
#endif

// Inside a PRINTF_LIKE function: declares the string `text`, formatted from its arguments.
#define FORMAT_ARGUMENTS(text, format)                                                             \
    va_list arguments;                                                                             \
    va_start(arguments, format);                                                                   \
    std::string text = COM_FormatList(format, arguments);                                          \
    va_end(arguments)

PRINTF_LIKE(1) std::string COM_FormatTemp(const char* format, ...);
std::string COM_FormatList(const char* format, va_list arguments);

// A formatted text that keeps its characters inside itself, for what is drawn on every frame and
// so must not allocate. A text longer than CAPACITY - 1 characters is cut.
template <size_t CAPACITY>
class FixedText {
public:
    PRINTF_LIKE(2) explicit FixedText(const char* format, ...)
    {
        va_list arguments;
        va_start(arguments, format);
        const int length = std::vsnprintf(characters_.data(), CAPACITY, format, arguments);
        va_end(arguments);
        length_ = std::clamp<size_t>(std::max(length, 0), 0, CAPACITY - 1);
    }

    operator std::string_view() const { return {characters_.data(), length_}; }

private:
    std::array<char, CAPACITY> characters_;
    size_t length_;
};
