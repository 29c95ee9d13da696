// The engine functions that a game program calls by number, and how they reach their arguments.
#pragma once

#include "vm/edict.h"

#include <span>
#include <string>

using Builtin = void (*)();

struct NumberedBuiltin {
    int number;
    Builtin function;
};

// Those that need no map and no clients.
std::span<const NumberedBuiltin> PR_BasicBuiltins();

// PR_Init adds the basic ones; the server adds those that act on the world.
void PR_AddBuiltins(std::span<const NumberedBuiltin> builtins);

// A number that is outside the table, or has nothing in it, is a run-time error.
void PR_CallBuiltin(int64_t number);

// A bad reference is a run-time error. Running the program overwrites the arguments and the
// result, so a builtin that may cause a touch reads first and returns last.
float PR_FloatArg(int index);
Vec3 PR_VectorArg(int index);
EdictNum PR_EdictArg(int index);
Word PR_FieldArg(int index); // an index into Words()
StringRef PR_StringRefArg(int index);
const char* PR_StringArg(int index);

// The texts of the arguments from `first` on, joined.
std::string PF_ConcatArgs(int first);

void PR_Return(float value);
void PR_Return(Vec3 value);
void PR_Return(EdictNum value);
void PR_Return(StringRef value);
