// Reads integers and reals from the front of a text.
#include "core/numbers.h"

#include "core/letter_case.h"
#include "core/tokens.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

// The value of a digit in this base, or -1.
constexpr int DigitValue(char c, int base)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = LowerLetter(c);
    return base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The type decides what too many digits do: uint32_t wraps, while double keeps growing and leaves
// the limit to the caller.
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
    // The negation is done unsigned, where it is defined for every value; 2147483648 becomes the
    // most negative integer.
    return static_cast<int32_t>(negative ? 0 - value : value);
}

int32_t Saturated(bool negative, double value)
{
    using Limits = std::numeric_limits<int32_t>;
    // Clamping must come before the cast, which is undefined for a double outside the range of
    // int32_t.
    return static_cast<int32_t>(
        std::clamp<double>(negative ? -value : value, Limits::min(), Limits::max()));
}

int ReadCharacter(std::string_view text)
{
    // The cast makes bytes above 127 negative even where plain char is unsigned.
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
            // Only the count restarts, not the value: "1.2.3" gathers 123 with one decimal and
            // gives 12.3.
            decimals = 0;
            continue;
        }
        if (DigitValue(c, 10) < 0)
            break;
        value = value * 10 + DigitValue(c, 10);
        if (decimals)
            ++*decimals;
    }
    for (size_t left = decimals.value_or(0); left > 0; --left)
        value /= 10;
    return value;
}

} // namespace

int32_t COM_ParseInt(std::string_view text, IntegerForm form)
{
    const bool decimal = form == IntegerForm::Decimal;
    SkipSeparators(text);
    // Once a plus is taken no minus is looked for, so "+-5" has no digits and gives 0.
    const bool negative = !(decimal && ConsumeNoCase(text, "+")) && ConsumeNoCase(text, "-");
    if (decimal)
        return Saturated(negative, ReadDigits<double>(text, 10));
    // The sign is already gone, so "-0x10" gives -16. The decimal form has returned above and
    // reads the same text as 0.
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
    // The prefixes are tried first, because ReadFraction would stop at the x and return 0.
    if (ConsumeNoCase(text, "0x"))
        value = ReadDigits<double>(text, 16);
    else if (ConsumeNoCase(text, "'"))
        value = ReadCharacter(text);
    else
        value = ReadFraction(text);
    return static_cast<float>(negative ? -value : value);
}
