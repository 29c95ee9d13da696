// Takes tokens and lines off the front of a text.
#include "core/tokens.h"

#include "core/letter_case.h"

#include <algorithm>

namespace {

// Takes the characters before the first one that `ends` the run or is zero.
template <typename Predicate>
std::string_view TakeUntil(std::string_view& text, Predicate ends)
{
    size_t length = 0;
    // The length test comes first, so the index never passes the end. The stopping character stays
    // in the text for the caller.
    while (length < text.size() && text[length] != '\0' && !ends(text[length]))
        ++length;
    const std::string_view run = text.substr(0, length);
    text.remove_prefix(length);
    return run;
}

// These end a word even without a blank, so a{b gives the three tokens a, { and b.
constexpr bool IsSingleToken(char c)
{
    return c == '{' || c == '}' || c == '(' || c == ')' || c == '\'' || c == ':';
}

} // namespace

void SkipSeparators(std::string_view& text)
{
    // A zero byte also counts as a separator by value, so without its own test the skip would run
    // past the end of the text.
    while (!text.empty() && text.front() != '\0' && IsSeparator(text.front()))
        text.remove_prefix(1);
}

std::optional<std::string_view> COM_Parse(std::string_view& text)
{
    SkipSeparators(text);
    // Each round leaves the line feed for SkipSeparators, then looks again, as comments may follow
    // one another.
    while (text.starts_with("//")) {
        TakeUntil(text, [](char c) { return c == '\n'; });
        SkipSeparators(text);
    }
    if (text.empty() || text.front() == '\0')
        return std::nullopt;

    if (ConsumeNoCase(text, "\"")) {
        const std::string_view quoted = TakeUntil(text, [](char c) { return c == '"'; });
        // A missing closing quote is tolerated: the token then runs to the end. Two quotes in a
        // row give an empty token, which differs from no token.
        ConsumeNoCase(text, "\"");
        return quoted;
    }
    if (IsSingleToken(text.front())) {
        const std::string_view single = text.substr(0, 1);
        text.remove_prefix(1);
        return single;
    }
    return TakeUntil(text, [](char c) { return IsSeparator(c) || IsSingleToken(c); });
}

std::string_view COM_TakeLine(std::string_view& text)
{
    const std::string_view line = text.substr(0, text.find('\n'));
    // With "ab\ncd" this removes 3 characters, the line feed included. With "ab" alone the minimum
    // keeps the count at 2.
    text.remove_prefix(std::min(line.size() + 1, text.size()));
    return line;
}
