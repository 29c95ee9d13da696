// The text functions that most of the engine uses, gathered: formatting, numbers, tokens, letter
// case and the string hash each have their own header.
#pragma once

#include "core/format.h"
#include "core/letter_case.h"
#include "core/numbers.h"
#include "core/string_hash.h"
#include "core/tokens.h"
