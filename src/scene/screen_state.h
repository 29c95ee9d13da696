// What the layers below the user interface tell it about the screen.
#pragma once

#include "core/console.h"

// While set, the screen stays frozen on the loading plaque.
inline bool scr_loading_disabled = false;

// Updates since the whole frame, or the status bar, was last disturbed. Set to 0 to have it
// redrawn.
inline int scr_redraw_frames = 0;
inline int sbar_redraws = 0;

inline void SCR_EndLoadingPlaque()
{
    scr_loading_disabled = false;
    scr_redraw_frames = 0;
    con_times = {};
}
