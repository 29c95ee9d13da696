// Start-up of the virtual machine.
#include "vm/vm.h"

#include "core/command.h"
#include "core/cvar.h"
#include "vm/builtins.h"
#include "vm/diagnostics.h"
#include "vm/entity_text.h"

namespace {

// The engine never reads these: game programs keep their own settings in them.
Cvar program_variables[] = {
    {"nomonsters", "0"},
    {"gamecfg", "0"},
    {"scratch1", "0"},
    {"scratch2", "0"},
    {"scratch3", "0"},
    {"scratch4", "0"},
    {"savedgamecfg", "0", CVAR_ARCHIVE},
    {"saved1", "0", CVAR_ARCHIVE},
    {"saved2", "0", CVAR_ARCHIVE},
    {"saved3", "0", CVAR_ARCHIVE},
    {"saved4", "0", CVAR_ARCHIVE},
};

} // namespace

void PR_Init()
{
    Cmd_AddCommand("edict", ED_Edict_f);
    Cmd_AddCommand("edicts", ED_Edicts_f);
    Cmd_AddCommand("edictcount", ED_EdictCount_f);
    Cmd_AddCommand("profile", PR_Profile_f);
    for (Cvar& variable : program_variables)
        Cvar_RegisterVariable(variable);
    PR_AddBuiltins(PR_BasicBuiltins());
}
