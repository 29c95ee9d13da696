// Formatting, with a length limit or without, and the engine's parsers of numbers and tokens.
#pragma once

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <optional>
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

// The two ways in which the engine reads an integer. Both skip leading separators, ignore whatever
// follows the number, and give 0 for no digits.
enum class IntegerForm {
    Number,  // decimal, "0x" hexadecimal or a 'c character literal, after an optional minus; wraps
    Decimal, // an optional sign and decimal digits, as atoi reads them, but saturating
};

int32_t COM_ParseInt(std::string_view text, IntegerForm form = IntegerForm::Number);

// As an integer Number is read, with a fraction and no exponent.
float COM_ParseFloat(std::string_view text);

// Takes the next token off the front of `text`: a word, a quoted text without its quotes, or one
// of { } ( ) ' and the colon. Skips // comments. Returns nothing at the end of the text or at a
// zero byte. The token is a view of the same characters.
std::optional<std::string_view> COM_Parse(std::string_view& text);

// Takes the text up to the next line feed, or its end, off the front of `text`. The line feed goes
// too, but is no part of the result.
std::string_view COM_TakeLine(std::string_view& text);

// What separates tokens: the blank, the control characters and every byte from 128 on.
constexpr bool IsSeparator(char c)
{
    return static_cast<signed char>(c) <= ' ';
}

// Up to a zero byte, which ends a text.
void SkipSeparators(std::string_view& text);

// Only the letters a to z have a case.
constexpr char LowerLetter(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string ToLower(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool EndsWithNoCase(std::string_view text, std::string_view suffix);

// Takes the prefix off the front of `text` if it is there. Returns whether it was.
bool ConsumeNoCase(std::string_view& text, std::string_view prefix);

// Lets an unordered container with string keys be searched by view, without a copy:
// std::unordered_map<std::string, T, StringHash, std::equal_to<>>.
struct StringHash : std::hash<std::string_view> {
    using is_transparent = void;
};
