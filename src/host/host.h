// The host: brings the engine up and down, and runs one frame of everything.
#pragma once

#include "core/cvar.h"

#include <atomic>
#include <string>

extern Cvar serverprofile;

// Set last in a start-up that succeeded. The window composes nothing before.
inline std::atomic<bool> host_initialized = false;

// Set by a quit, once the host has shut down.
inline bool host_quit = false;

// The fatal error that ended the run; empty without one. The window reads it after it has seen
// sys_stop set by the engine thread.
inline std::string sys_error_text;

// Starts every subsystem from the command line in com_argv. Does not throw: a failure leaves its
// text in sys_error_text.
void Host_Init();

// Advances the clocks by `time` seconds and runs a frame if one is due. Returns whether a frame ran
// to its end; the caller then updates the screen and calls Host_FrameEnd. Neither throws.
bool Host_Frame(float time);
void Host_FrameEnd();

// Leaves the game, shuts the host down, and unwinds whatever was running.
[[noreturn]] void Host_Quit();

// Writes config.cfg and releases the devices. Only the first call does.
void Host_Shutdown();
