// The token parser of entity text, scripts and command lines, and the line splitter.
#pragma once

#include <optional>
#include <string_view>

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
