// The registry of console variables.
#include "core/cvar.h"

#include "core/command.h"
#include "core/console.h"
#include "core/hooks.h"

#include <deque>
#include <unordered_map>

namespace {

// Keeps pointers to the registered variables twice, in a list for ordered walks and in a map for
// lookup by name. The variables stay with their owners and the map's keys view their names, so
// both must outlive the registry and stay in place. Every change passes through Assign, which
// keeps text and number in step.
std::deque<Cvar*> newest_first;
std::unordered_map<std::string_view, Cvar*> by_name;

void Assign(Cvar& variable, std::string_view text)
{
    variable.string = text;
    variable.value = COM_ParseFloat(variable.string);
}

} // namespace

void Cvar_RegisterVariable(Cvar& variable)
{
    if (Cvar_FindVar(variable.name)) {
        Con_Printf("Can't register variable %s, allready defined\n", variable.name);
    } else if (Cmd_Exists(variable.name)) {
        Con_Printf("Cvar_RegisterVariable: %s is a command\n", variable.name);
    } else {
        // Done only on success: a refused variable is left as it was, and lookups do not find it.
        Assign(variable, variable.defaultString);
        newest_first.push_front(&variable);
        by_name.emplace(variable.name, &variable);
    }
}

Cvar* Cvar_FindVar(std::string_view name)
{
    const auto found = by_name.find(name);
    return found != by_name.end() ? found->second : nullptr;
}

void Cvar_Set(std::string_view name, std::string_view text)
{
    Cvar* variable = Cvar_FindVar(name);
    if (!variable) {
        Con_Printf("Cvar_Set: variable %s not found\n", std::string(name).c_str());
        return;
    }

    // Compared before Assign overwrites the old text. Texts count, not numbers, so going from
    // `800` to `800.0` is a change.
    const bool changed = variable->string != text;
    Assign(*variable, text);
    if (changed && (variable->flags & CVAR_SERVER))
        core_hooks.server_variable_changed(*variable);
}

void Cvar_SetValue(std::string_view name, float value)
{
    // `%f` writes six decimals, so 0.5 is stored as `0.500000`.
    Cvar_Set(name, COM_FormatTemp("%f", value));
}

float Cvar_VariableValue(std::string_view name)
{
    return COM_ParseFloat(Cvar_VariableString(name));
}

const std::string& Cvar_VariableString(std::string_view name)
{
    static const std::string none;
    const Cvar* variable = Cvar_FindVar(name);
    return variable ? variable->string : none;
}

std::string_view Cvar_CompleteVariable(std::string_view prefix)
{
    for (const Cvar* variable : newest_first) {
        if (std::string_view(variable->name).starts_with(prefix))
            return variable->name;
    }
    return {};
}

const Cvar* Cvar_NextServerVariable(const Cvar* previous)
{
    bool passed = previous == nullptr;
    for (const Cvar* variable : newest_first) {
        if (passed && (variable->flags & CVAR_SERVER))
            return variable;
        // Updated after the test, so `previous` itself is not returned again. One that is not
        // registered yields null.
        passed |= variable == previous;
    }
    return nullptr;
}

void Cvar_WriteVariables(std::string& script)
{
    for (const Cvar* variable : newest_first) {
        if (variable->flags & CVAR_ARCHIVE)
            script += std::string(variable->name) + ' ' + Cmd_Quote(variable->string) + '\n';
    }
}
