// Formats and throws the engine's three errors.
#include "core/error.h"

// Each function formats its arguments into the exception's message and throws; what() holds just
// the fixed text naming the function.
void Sys_Error(const char* format, ...)
{
    FORMAT_ARGUMENTS(text, format);
    throw FatalError("Sys_Error called", text);
}

void Host_Error(const char* format, ...)
{
    FORMAT_ARGUMENTS(text, format);
    throw HostError("Host_Error called", text);
}

void Host_EndGame(const char* format, ...)
{
    FORMAT_ARGUMENTS(text, format);
    throw EndGame("Host_EndGame called", text);
}
