// The virtual machine as its users see it: start-up, loading a program, and its globals. Including
// this brings in entities, strings and running functions as well.
#pragma once

#include "vm/edict.h"
#include "vm/game_strings.h"
#include "vm/interpreter.h"
#include "vm/variables.h"

// Both are replaced by each load. The globals are null before the first.
inline ProgsGlobals* progs_globals = nullptr;
inline uint16_t progs_crc = 0;

// Registers the commands, the variables kept for game programs, and this layer's builtins.
void PR_Init();

// Loads and checks progs.dat. Every entity of the last level ends here; the texts it made stay.
void PR_LoadProgs();

// The entity whose function is running.
inline EdictNum PR_Self()
{
    return NUM_FOR_EDICT(progs_globals->self);
}
