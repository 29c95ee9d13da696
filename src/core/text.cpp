// Formatting, number parsing and the token parser.
#include "core/text.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

// The value of a digit in this base, or -1.
constexpr int DigitValue(char c, int base)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = LowerLetter(c);
    return base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Takes the characters before the first one that `ends` the run or is zero.
template <typename Predicate>
std::string_view TakeUntil(std::string_view& text, Predicate ends)
{
    // The character that stops the run stays in the text, so the caller decides whether to consume
    // it.
    size_t length = 0;
    while (length < text.size() && text[length] != '\0' && !ends(text[length]))
        ++length;
    const std::string_view run = text.substr(0, length);
    text.remove_prefix(length);
    return run;
}

// Stops at the first character that is no digit in this base. A uint32_t result wraps modulo 2^32,
// while a double grows past the integer range for Saturated to limit.
template <typename T>
T ReadDigits(std::string_view text, int base)
{
    T value = 0;
    for (; !text.empty() && DigitValue(text.front(), base) >= 0; text.remove_prefix(1))
        value = value * base + DigitValue(text.front(), base);
    return value;
}

int32_t Wrapped(bool negative, uint32_t value)
{
    // Subtracting from an unsigned 0 avoids signed overflow: 1 becomes 4294967295, which converts
    // to -1.
    return static_cast<int32_t>(negative ? 0 - value : value);
}

int32_t Saturated(bool negative, double value)
{
    using Limits = std::numeric_limits<int32_t>;
    // The range is enforced while the value is still a double, since casting one that does not fit
    // is undefined.
    return static_cast<int32_t>(
        std::clamp<double>(negative ? -value : value, Limits::min(), Limits::max()));
}

int ReadCharacter(std::string_view text)
{
    return text.empty() ? 0 : static_cast<signed char>(text.front());
}

// Of several points the last one counts. Dividing once per decimal, rather than by a power of ten,
// is what stored numbers were rounded with.
double ReadFraction(std::string_view text)
{
    double value = 0;
    std::optional<size_t> decimals;
    for (const char c : text) {
        if (c == '.') {
            decimals = 0;
            continue;
        }
        if (DigitValue(c, 10) < 0)
            break;
        // Digits on both sides of the point gather in one number: "2.75" becomes 275 with two
        // decimals, and two divisions by ten bring it back to 2.75.
        value = value * 10 + DigitValue(c, 10);
        if (decimals)
            ++*decimals;
    }
    for (size_t left = decimals.value_or(0); left > 0; --left)
        value /= 10;
    return value;
}

constexpr bool IsSingleToken(char c)
{
    return c == '{' || c == '}' || c == '(' || c == ')' || c == '\'' || c == ':';
}

} // namespace

std::string COM_FormatList(const char* format, va_list arguments)
{
    va_list again;
    // The measuring pass leaves its argument list unusable, so the writing pass gets a copy made
    // before it.
    va_copy(again, arguments);
    // A formatting error is reported as a negative length, which counts as 0 here and gives an
    // empty text.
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

int32_t COM_ParseInt(std::string_view text, IntegerForm form)
{
    const bool decimal = form == IntegerForm::Decimal;
    SkipSeparators(text);
    // At most one sign is taken, and a plus only in the decimal form. In the other form "+5"
    // starts with no digit and gives 0.
    const bool negative = !(decimal && ConsumeNoCase(text, "+")) && ConsumeNoCase(text, "-");
    if (decimal)
        return Saturated(negative, ReadDigits<double>(text, 10));
    // This must precede the decimal reading below, which would stop at the x: "0x1F" is 31 here.
    if (ConsumeNoCase(text, "0x"))
        return Wrapped(negative, ReadDigits<uint32_t>(text, 16));
    if (ConsumeNoCase(text, "'"))
        return Wrapped(negative, ReadCharacter(text));
    return Wrapped(negative, ReadDigits<uint32_t>(text, 10));
}

float COM_ParseFloat(std::string_view text)
{
    SkipSeparators(text);
    const bool negative = ConsumeNoCase(text, "-");
    double value = 0;
    // Hexadecimal digits are gathered as a double, so a long number loses precision instead of
    // wrapping as it does in COM_ParseInt.
    if (ConsumeNoCase(text, "0x"))
        value = ReadDigits<double>(text, 16);
    else if (ConsumeNoCase(text, "'"))
        value = ReadCharacter(text);
    else
        value = ReadFraction(text);
    return static_cast<float>(negative ? -value : value);
}

void SkipSeparators(std::string_view& text)
{
    // A zero byte ends the text, so nothing beyond it is skipped or reached.
    while (!text.empty() && text.front() != '\0' && IsSeparator(text.front()))
        text.remove_prefix(1);
}

// Takes the next token off the front of the text. The result is a view into the caller's
// characters, not a copy, so it is valid only as long as they are. Repeated calls on a{b "c d"
// give a, {, b and then c d.
std::optional<std::string_view> COM_Parse(std::string_view& text)
{
    SkipSeparators(text);
    // A loop, because one comment line may be followed directly by another.
    while (text.starts_with("//")) {
        TakeUntil(text, [](char c) { return c == '\n'; });
        SkipSeparators(text);
    }
    // The end is told apart from an empty token: a pair of quotes with nothing between them gives
    // an empty view, not nullopt.
    if (text.empty() || text.front() == '\0')
        return std::nullopt;

    if (ConsumeNoCase(text, "\"")) {
        const std::string_view quoted = TakeUntil(text, [](char c) { return c == '"'; });
        // A quote that is never closed runs to the end of the text, and then there is nothing to
        // take here.
        ConsumeNoCase(text, "\"");
        return quoted;
    }
    if (IsSingleToken(text.front())) {
        const std::string_view single = text.substr(0, 1);
        text.remove_prefix(1);
        return single;
    }
    // Quotes and slashes do not end a word, so a//b is one token and starts no comment.
    return TakeUntil(text, [](char c) { return IsSeparator(c) || IsSingleToken(c); });
}

std::string_view COM_TakeLine(std::string_view& text)
{
    // Without a newline find gives npos, and substr then returns the whole text.
    const std::string_view line = text.substr(0, text.find('\n'));
    // Takes the newline along with the line, but no more than there is: the last line may lack
    // one. An empty text gives an empty line, so callers must test for the end themselves.
    text.remove_prefix(std::min(line.size() + 1, text.size()));
    return line;
}

std::string ToLower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), LowerLetter);
    return lower;
}

bool ConsumeNoCase(std::string_view& text, std::string_view prefix)
{
    // On a mismatch the text is left untouched, which lets the parsers try one prefix after
    // another.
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
    return EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix)
{
    // The size is tested first, since the subtraction would wrap for a text shorter than the
    // suffix and substr would throw.
    return text.size() >= suffix.size() &&
           EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}
