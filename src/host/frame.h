// What start-up and shutdown need of the host frame; the frame itself is declared in host.h.
#pragma once

#include "core/cvar.h"

extern Cvar host_framerate;
extern Cvar host_speeds;

// The command buffer has been empty, so the start-up scripts have run to their end.
inline bool host_scripts_finished = false;
