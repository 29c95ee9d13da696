// The engine's readers of numbers in text: console arguments, entity fields and stored files.
#pragma once

#include <cstdint>
#include <string_view>

// The two ways in which the engine reads an integer. Both skip leading separators, ignore whatever
// follows the number, and give 0 for no digits.
enum class IntegerForm {
    Number,  // decimal, "0x" hexadecimal or a 'c character literal, after an optional minus; wraps
    Decimal, // an optional sign and decimal digits, as atoi reads them, but saturating
};

int32_t COM_ParseInt(std::string_view text, IntegerForm form = IntegerForm::Number);

// Reads as IntegerForm::Number does, and a decimal fraction after it. There are no exponents.
float COM_ParseFloat(std::string_view text);
