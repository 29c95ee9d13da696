// Runs the functions of the loaded program.
#pragma once

#include "core/text.h"
#include "vm/variables.h"

// While set, assigning to a field of the world is an error. PR_LoadProgs clears it, and the server
// sets it when the level's spawn functions have run.
inline bool vm_world_locked = false;

// The number of arguments of the latest call.
inline int vm_arg_count = 0;

// Prints each statement before it runs. Every run starts with it off.
inline bool vm_tracing = false;

// Runs a function to its end; the caller has set `self` and `other`. Builtins may start further
// runs. However a run ends, it leaves the stacks and the current function as it found them.
void PR_ExecuteProgram(FunctionRef function);

// Prints the statement, the call stack and the message, and ends the game. It may also be raised
// between runs, for a bad value that the program left behind.
[[noreturn]] PRINTF_LIKE(1) void PR_RunError(const char* format, ...);

// For builtins: the function that called them.
const char* PR_CurrentFunctionName();
