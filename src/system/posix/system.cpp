// A process without a window: standard error is its debugger output.
#include "system/system.h"

#include <cstdio>

void Sys_DebugOutput(const char* text)
{
    std::fputs(text, stderr);
}

std::optional<std::string> Sys_ProgramVersion()
{
    return PROGRAM_VERSION;
}
