// Reads entities and globals from brace blocks of "key" "value" pairs.
#include "vm/entity_text.h"

#include "core/console.h"
#include "core/error.h"
#include "vm/hooks.h"
#include "vm/vm.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

// Turns text into entity variables and globals, and starts the entities of a map. Tokens are read
// in pairs, the key is looked up among the program's definitions, and ED_ParseValue converts the
// value by the definition's type and stores it. The text view is passed by reference and shrinks
// as it is read, so a block's reader stops just after the closing brace and its caller goes on
// from there. For a map, an entity's pairs are all stored before its spawn function runs with self
// set to it.
struct Pair {
    std::string key;
    std::string value;
};

// Nothing for a closing brace. One in quotes, such as a player may be named, is ordinary text.
std::optional<std::string> NextInBlock(std::string_view& text)
{
    const std::optional<std::string_view> token = COM_Parse(text);
    if (!token)
        Sys_Error("ED_ParseEntity: EOF without closing brace");
    // COM_Parse leaves the text just after what it read. A bare token ends exactly there, while a
    // quoted one has its closing quote in between, so the two addresses differ.
    const bool quoted = token->data() + token->size() != text.data();
    if (*token == "}" && !quoted)
        return std::nullopt;
    return std::string(*token);
}

std::optional<Pair> NextPair(std::string_view& text)
{
    std::optional<std::string> key = NextInBlock(text);
    if (!key)
        return std::nullopt;
    std::optional<std::string> value = NextInBlock(text);
    if (!value)
        Sys_Error("ED_ParseEntity: closing brace without data");
    return Pair{std::move(*key), std::move(*value)};
}

std::string Unescape(std::string_view text)
{
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash and n make a newline; a backslash and any other character make one
        // backslash. A backslash that ends the text is kept.
        if (text[i] == '\\' && i + 1 < text.size())
            plain += text[++i] == 'n' ? '\n' : '\\';
        else
            plain += text[i];
    }
    return plain;
}

float ParseNumber(const std::string& text)
{
    return std::strtof(text.c_str(), nullptr);
}

Vec3 ParseVector(const std::string& text)
{
    Vec3 vector;
    int found = 0;
    for (size_t start = 0; found < 3 && start < text.size(); ++found) {
        // Without a further space, npos is cut to the text's length, and start then passes the end
        // and stops the loop. The pieces of "0 90 0" start at 0, 2 and 5. Two spaces in a row give
        // an empty piece, which reads as 0.
        const size_t end = std::min(text.find(' ', start), text.size());
        vector[found] = ParseNumber(text.substr(start, end - start));
        start = end + 1;
    }
    if (found < 3)
        Con_Printf("Vector %s missing %i components\n", text.c_str(), 3 - found);
    return vector;
}

// Returns false only for the name of an unknown field or function, on which the callers raise an
// error. A type without a case is accepted with nothing stored.
bool ED_ParseValue(Word* base, const ProgsDef& def, const std::string& text)
{
    Word* const value = base + def.offset;
    switch (def.type) {
    case ValueType::String: StoreWords(value, PR_AllocString(Unescape(text))); return true;
    case ValueType::Float: StoreWords(value, ParseNumber(text)); return true;
    case ValueType::Vector: StoreWords(value, ParseVector(text)); return true;
    case ValueType::Entity:
        // EDICT_NUM is fatal for a number without a record, so the records of a saved game must
        // exist before its blocks are read.
        StoreWords<EdictRef>(value, EDICT_NUM(COM_ParseInt(text, IntegerForm::Decimal)));
        return true;
    case ValueType::Field:
        if (const ProgsDef* field = progs.fielddefs.Find(text)) {
            *value = field->offset;
            return true;
        }
        Con_Printf("Can't find field %s\n", text.c_str());
        return false;
    case ValueType::Function:
        if (const ProgsFunction* function = progs.functions.Find(text)) {
            *value = PR_FunctionRef(*function).number;
            return true;
        }
        Con_Printf("Can't find function %s\n", text.c_str());
        return false;
    default: return true;
    }
}

// Maps spell two keys their own way: "angle" is a yaw, and "light" is taken by a class's name.
void TranslateMapKey(Pair& pair)
{
    if (pair.key == "angle")
        pair = {"angles", "0 " + pair.value + " 0"};
    else if (pair.key == "light")
        pair.key += "_lev";
    pair.key.erase(pair.key.find_last_not_of(' ') + 1);
}

int InhibitingFlag(bool deathmatch, int skill)
{
    if (deathmatch)
        return SPAWN_NOT_DEATHMATCH;
    // A skill other than 0 or 1 counts as hard.
    return skill == 0 ? SPAWN_NOT_EASY : skill == 1 ? SPAWN_NOT_MEDIUM : SPAWN_NOT_HARD;
}

void Reject(EdictNum ent, const char* complaint)
{
    Con_Printf("%s", complaint);
    // Printing comes first, as ED_Print shows a freed entity only as FREE.
    ED_Print(ent);
    ED_Free(ent);
}

void RunSpawnFunction(EdictNum ent)
{
    if (!ent->classname)
        return Reject(ent, "No classname for:\n");
    const ProgsFunction* const function = progs.functions.Find(PR_GetString(ent->classname));
    if (!function)
        return Reject(ent, "No spawn function for:\n");
    progs_globals->self = ent;
    PR_ExecuteProgram(PR_FunctionRef(*function));
}

} // namespace

void ED_ParseEdict(std::string_view& text, EdictNum ent)
{
    // Zeroes the variables and takes the slot out of the free sets. The world keeps its values
    // until pairs overwrite them.
    if (ent != WORLD)
        ED_Clear(ent);

    bool has_pairs = false;
    while (std::optional<Pair> pair = NextPair(text)) {
        has_pairs = true;
        TranslateMapKey(*pair);
        if (pair->key.starts_with('_')) // meant for the map's tools
            continue;
        const ProgsDef* const def = progs.fielddefs.Find(pair->key);
        if (!def)
            Con_Printf("'%s' is not a field\n", pair->key.c_str());
        else if (!ED_ParseValue(ent.Words(), *def, pair->value))
            Host_Error("ED_ParseEdict: parse error");
    }
    // ED_Write gives a free entity an empty block, and this makes it free again. Keys that were
    // skipped still count as pairs.
    if (!has_pairs)
        ED_MarkFree(ent);
}

void ED_ParseGlobals(std::string_view& text)
{
    while (const std::optional<Pair> pair = NextPair(text)) {
        const ProgsDef* const def = progs.globaldefs.Find(pair->key);
        if (!def)
            Con_Printf("'%s' is not a global\n", pair->key.c_str());
        else if (!ED_ParseValue(progs.globals.data(), *def, pair->value))
            Host_Error("ED_ParseGlobals: parse error");
    }
}

void ED_LoadFromFile(std::string_view text, bool deathmatch, int skill)
{
    progs_globals->time = static_cast<float>(vm_hooks.level_time());

    int inhibited = 0;
    bool first = true;
    while (const std::optional<std::string_view> token = COM_Parse(text)) {
        if (*token != "{")
            Sys_Error("ED_LoadFromFile: found %s when expecting {", std::string(*token).c_str());
        const EdictNum ent = first ? WORLD : ED_Alloc();
        first = false;
        ED_ParseEdict(text, ent);

        // Tested after the whole block is read, since the flags are among its pairs, and before
        // the spawn function, which an inhibited entity never runs.
        if (ToInt(ent->spawn_flags) & InhibitingFlag(deathmatch, skill)) {
            ED_Free(ent);
            ++inhibited;
        } else {
            RunSpawnFunction(ent);
        }
    }
    Con_DPrintf("%i entities inhibited\n", inhibited);
}
