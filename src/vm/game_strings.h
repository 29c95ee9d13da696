// The game strings: the program's string table, followed by the texts made since it was loaded.
//
// A StringRef lasts until the next PR_LoadProgs, so whatever outlives a level (a player's name, a
// model's) is kept as a plain string and allocated again for each level that needs it.
#pragma once

#include "vm/variables.h"

#include <string_view>

// Starts over with a program's table at offset 0.
void PR_ResetStrings(std::string_view table);

StringRef PR_AllocString(std::string_view text);

// The one text that builtins format their results into. Each call overwrites it.
StringRef PR_SetTempString(std::string_view text);

bool PR_IsString(StringRef string);

// Valid until the next PR_AllocString. A bad offset is a run-time error of the program.
const char* PR_GetString(StringRef string);
