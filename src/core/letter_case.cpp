// Comparing and lowering text without regard to the case of a to z.
#include "core/letter_case.h"

#include <algorithm>

// Compares and lowers text one character at a time through LowerLetter, so the locale plays no
// part. The prefix and suffix tests cut a view to the right length and leave the comparison to
// EqualsNoCase.
std::string ToLower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), LowerLetter);
    return lower;
}

bool ConsumeNoCase(std::string_view& text, std::string_view prefix)
{
    const bool found = StartsWithNoCase(text, prefix);
    if (found)
        text.remove_prefix(prefix.size());
    return found;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return LowerLetter(x) == LowerLetter(y); });
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    // A text shorter than the prefix stays short here, and the unequal lengths then compare as
    // different.
    return EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() &&
           EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}
