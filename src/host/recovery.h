// What happens after something was thrown: the cleaning up that belongs to Sys_Error, Host_Error
// and Host_EndGame.
#pragma once

#include <exception>

// Thrown after a quit, so that no further command or step runs.
struct HostQuit : std::exception {};

// What to make of an exception that is none of the engine's own.
enum class IfUnexpected { Print, Fatal };

// Called inside a catch block, for the exception being handled. Does not throw.
void Host_Recover(IfUnexpected policy);

// Whether a quit or a fatal error has ended the run.
bool Host_HasEnded();
