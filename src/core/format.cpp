// Formatting into a string of any length.
#include "core/format.h"

#include <algorithm>
#include <cstdio>

// Formats in two passes, one to measure the text and one to write it.
std::string COM_FormatList(const char* format, va_list arguments)
{
    va_list again;
    // The first pass uses up its list, so the second needs this copy.
    va_copy(again, arguments);
    std::string text(std::max(std::vsnprintf(nullptr, 0, format, arguments), 0), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

std::string COM_FormatTemp(const char* format, ...)
{
    FORMAT_ARGUMENTS(text, format);
    return text;
}
