// The game strings: the loaded program's string table, and the texts made during the run.
//
// The table lies at offset 0, where the program's own references expect it, and the next program's
// table replaces it. The texts that PR_AllocString makes lie far above it and keep their offsets
// and their texts for the whole run, so the program can carry one from level to level.
#pragma once

#include "vm/variables.h"

#include <string_view>

// Installs a program's table in place of the last one's. Fatal when it is too large to fit below
// the allocated texts.
void PR_SetStringTable(std::string_view table);

// The same text always gets the same offset, so the texts of a level that is loaded again take no
// more room.
StringRef PR_AllocString(std::string_view text);

// A text of its own for each `slot`, which every call for that slot rewrites in place: for a value
// that changes often, such as a player's name, so that its offset stays and it takes no more room.
// A longer text is cut to SLOT_STRING_LENGTH.
constexpr size_t SLOT_STRING_LENGTH = 31;
StringRef PR_SetSlotString(size_t slot, std::string_view text);

// The one text that builtins format their results into. Each call overwrites it.
StringRef PR_SetTempString(std::string_view text);

bool PR_IsString(StringRef string);

// Valid until the next PR_AllocString or PR_SetStringTable. A bad offset is a run-time error of the
// program.
const char* PR_GetString(StringRef string);
