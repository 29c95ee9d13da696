// Comparing and lowering text in which only the letters a to z have a case.
#pragma once

#include <string>
#include <string_view>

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
