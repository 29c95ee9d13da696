// Writes entities and globals as text, for saved games and for the console.
#include "vm/entity_text.h"

#include "core/command.h"
#include "core/console.h"
#include "vm/vm.h"

#include <algorithm>

namespace {

// Produces two kinds of text from the same definitions and words. PR_RawValueString gives the form
// that the parser reads back, and ED_Write and ED_WriteGlobals put it in quoted pairs through
// WritePair; a reference that leads nowhere raises an error there. PR_ValueString gives the
// rounded form for the console, used by ED_Print, and puts a placeholder where a reference is bad.
// IsWorthListing picks the fields for both saving and printing.
constexpr const char* UNKNOWN = "???";

std::string BadType(ValueType type)
{
    return "bad type " + std::to_string(static_cast<int>(type));
}

// The parser reads a backslash as an escape, and has no way at all to read a double quote.
std::string Escape(std::string_view text)
{
    std::string escaped;
    for (const char c : text) {
        // For example, a\b"c is written as a\\b'c.
        if (c == '\\')
            escaped += '\\';
        escaped += c == '"' ? '\'' : c;
    }
    return escaped;
}

// Null where the word refers to nothing.
const char* FieldName(Word offset)
{
    const ProgsDef* const def = PR_DefAtOffset(progs.fielddefs, offset);
    return def ? def->name : nullptr;
}

const char* FunctionName(Word number)
{
    return number < progs.functions.all.size() ? progs.functions.all[number].name : nullptr;
}

std::string ForDisplay(const char* name)
{
    return name ? name : UNKNOWN;
}

// A made-up name would give a saved game that cannot be loaded.
std::string ForSaving(const char* name)
{
    if (!name)
        PR_RunError("ED_Write: bad field or function value");
    return name;
}

// Entities are written by number, and fields and functions by name, as ED_ParseValue expects them.
// A bad string, entity, field or function word raises a run-time error, so a caller that must not
// fail checks it first.
std::string PR_RawValueString(ValueType type, const Word* value)
{
    switch (type) {
    case ValueType::Void: return "void";
    case ValueType::String: return Escape(PR_GetString({*value}));
    case ValueType::Float: return COM_FormatTemp("%f", LoadWords<float>(value));
    case ValueType::Vector: {
        const auto v = LoadWords<Vec3>(value);
        return COM_FormatTemp("%f %f %f", v.x, v.y, v.z);
    }
    case ValueType::Entity: return std::to_string(NUM_FOR_EDICT({*value}).number);
    case ValueType::Field: return ForSaving(FieldName(*value));
    case ValueType::Function: return ForSaving(FunctionName(*value));
    default: return BadType(type);
    }
}

void WritePair(std::string& text, const ProgsDef& def, const Word* base)
{
    text += '"';
    text += def.name;
    text += "\" \"";
    text += PR_RawValueString(def.type, base + def.offset);
    text += "\"\n";
}

// Leaves out the null definition, fields that are zero, and the components of vectors ("origin_x").
bool IsWorthListing(const ProgsDef& def, EdictNum ent)
{
    const Word* const value = ent.Words() + def.offset;
    // Looks at the full width of the type, so a vector is kept if even one component is not zero.
    if (std::all_of(value, value + WordsOf(def.type), [](Word word) { return word == 0; }))
        return false;
    const std::string_view name = def.name;
    // Tests the last character but one: "origin_x" has 8 characters and its underscore at index 6.
    // Another field with a name of that shape is left out too, from saved games as well as
    // listings.
    const bool is_component = name.size() >= 2 && name[name.size() - 2] == '_';
    // Compares addresses, so def must refer to the element in progs.fielddefs.all and not to a
    // copy.
    return !is_component && &def != progs.fielddefs.all.data();
}

} // namespace

std::string PR_ValueString(ValueType type, const Word* value)
{
    switch (type) {
    case ValueType::Void: return "void";
    case ValueType::String: return PR_IsString({*value}) ? PR_GetString({*value}) : UNKNOWN;
    case ValueType::Float: return COM_FormatTemp("%5.1f", LoadWords<float>(value));
    case ValueType::Vector: {
        const auto v = LoadWords<Vec3>(value);
        return COM_FormatTemp("%5.1f %5.1f %5.1f", v.x, v.y, v.z);
    }
    case ValueType::Entity:
        // Checking first keeps NUM_FOR_EDICT, called inside PR_RawValueString, from raising an
        // error.
        return "entity " + (ED_IsReference({*value}) ? PR_RawValueString(type, value) : UNKNOWN);
    case ValueType::Field: return ForDisplay(FieldName(*value)).insert(0, 1, '.');
    case ValueType::Function: return ForDisplay(FunctionName(*value)) + "()";
    case ValueType::Pointer: return "pointer";
    default: return BadType(type);
    }
}

void ED_Write(std::string& text, EdictNum ent)
{
    text += "{\n";
    // A block does not say which entity it belongs to, so a free one still gets an empty block to
    // keep its place in the order.
    if (!ent.IsFree()) {
        for (const ProgsDef& def : progs.fielddefs.all) {
            if (IsWorthListing(def, ent))
                WritePair(text, def, ent.Words());
        }
    }
    text += "}\n";
}

void ED_WriteGlobals(std::string& text)
{
    text += "{\n";
    for (const ProgsDef& def : progs.globaldefs.all) {
        // Zeros are written too, unlike in entities, so that reading sets the global whatever it
        // held before. Saved globals of other types are skipped.
        if (def.saved && (def.type == ValueType::String || def.type == ValueType::Float ||
                          def.type == ValueType::Entity))
            WritePair(text, def, progs.globals.data());
    }
    text += "}\n";
}

void ED_Print(EdictNum ent)
{
    if (ent.IsFree()) {
        Con_Printf("FREE\n");
        return;
    }
    std::string text = COM_FormatTemp("\nEDICT %i:\n", ent.number);
    for (const ProgsDef& def : progs.fielddefs.all) {
        if (IsWorthListing(def, ent))
            text += COM_FormatTemp("%-15s%s\n", def.name,
                                   PR_ValueString(def.type, ent.Words() + def.offset).c_str());
    }
    // Passed as an argument, since a percent sign in a game string would otherwise be taken for a
    // format.
    Con_Printf("%s", text.c_str());
}

void ED_Edict_f()
{
    const int number = COM_ParseInt(Cmd_Argv(1));
    // Checked here because EDICT_NUM treats a bad number as fatal, too much for a slip at the
    // console.
    if (number < 0 || number >= num_edicts)
        Con_Printf("Bad edict number\n");
    else
        ED_Print({number});
}

void ED_Edicts_f()
{
    Con_Printf("%i entities\n", num_edicts);
    for (int i = 0; i < num_edicts; ++i)
        ED_Print({i});
}

void ED_EdictCount_f()
{
    int active = 0;
    int with_model = 0;
    int solid = 0;
    int stepping = 0;
    for (int i = 0; i < num_edicts; ++i) {
        const EdictNum ent{i};
        // Free slots count towards num_edicts alone.
        if (ent.IsFree())
            continue;
        ++active;
        with_model += ent->model.offset != 0;
        solid += ent->solid != SOLID_NOT;
        stepping += ent->movetype == MOVETYPE_STEP;
    }
    Con_Printf("num_edicts:%3i\n", num_edicts);
    Con_Printf("active    :%3i\n", active);
    Con_Printf("view      :%3i\n", with_model);
    Con_Printf("touch     :%3i\n", solid);
    Con_Printf("step      :%3i\n", stepping);
}
