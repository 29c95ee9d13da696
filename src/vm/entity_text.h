// Entities and globals as text: a map's entity list, the blocks of a saved game, and the console's
// listings.
#pragma once

#include "vm/edict.h"
#include "vm/program.h"

#include <string>
#include <string_view>

// Spawns a map's entities, but for those that their spawn flags keep out of this kind of game.
void ED_LoadFromFile(std::string_view text, bool deathmatch, int skill);

// Each takes the pairs and the closing brace of one block off the front of `text`. The opening
// brace has been read. A block without pairs leaves its entity free.
void ED_ParseEdict(std::string_view& text, EdictNum ent);
void ED_ParseGlobals(std::string_view& text);

// Each appends one block, with both braces.
void ED_Write(std::string& text, EdictNum ent);
void ED_WriteGlobals(std::string& text);

void ED_Print(EdictNum ent);

// A value as the console shows it. Bad references are shown, not raised.
std::string PR_ValueString(ValueType type, const Word* value);

void ED_Edict_f();
void ED_Edicts_f();
void ED_EdictCount_f();
