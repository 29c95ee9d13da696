// The engine's calls into the game program.
#pragma once

#include "server/server.h"

// Runs a function for an entity, at the server's time.
inline void SV_CallFor(EdictNum self, FunctionRef function)
{
    progs_globals->time = static_cast<float>(sv.time);
    progs_globals->self = self;
    PR_ExecuteProgram(function);
}

// A touch can happen inside a builtin, whose caller expects `self` and `other` to stay as they are.
class KeepSelfAndOther {
public:
    KeepSelfAndOther() = default;
    ~KeepSelfAndOther()
    {
        progs_globals->self = self_;
        progs_globals->other = other_;
    }
    KeepSelfAndOther(const KeepSelfAndOther&) = delete;
    KeepSelfAndOther& operator=(const KeepSelfAndOther&) = delete;

private:
    EdictRef self_ = progs_globals->self;
    EdictRef other_ = progs_globals->other;
};
