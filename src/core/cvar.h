// Console variables: named settings, each owned by its module and registered once.
#pragma once

#include <string>
#include <string_view>

enum CvarFlags {
    CVAR_ARCHIVE = 1, // kept in config.cfg
    CVAR_SERVER = 2,  // the players are told when it changes
};

// Declared as: Cvar sv_gravity{"sv_gravity", "800", CVAR_SERVER};
// Read `value` and `string` directly; change them only through Cvar_Set and Cvar_SetValue.
struct Cvar {
    const char* name;
    const char* defaultString;
    int flags = 0;
    std::string string; // empty until registered
    float value = 0;    // may be infinite, since anyone can type it
};

void Cvar_RegisterVariable(Cvar& variable);

template <typename... Cvars>
void Cvar_RegisterVariables(Cvars&... variables)
{
    (Cvar_RegisterVariable(variables), ...);
}

Cvar* Cvar_FindVar(std::string_view name);

void Cvar_Set(std::string_view name, std::string_view text);
void Cvar_SetValue(std::string_view name, float value);

// 0 and an empty text for an unknown name.
float Cvar_VariableValue(std::string_view name);
const std::string& Cvar_VariableString(std::string_view name);

// The newest variable that begins with `prefix`; empty when none does.
std::string_view Cvar_CompleteVariable(std::string_view prefix);

// The next older variable with CVAR_SERVER, or the newest for null. Null when none is left.
const Cvar* Cvar_NextServerVariable(const Cvar* previous);

// Appends a line that sets each archived variable, newest first.
void Cvar_WriteVariables(std::string& script);
