// The few values of the screen update that the client must reach from below it. The client only
// asks, through the two functions here: the status bar has changed, and the loading plaque may go.
// The screen update, which lies above, owns the values and reads them at each update.
#pragma once

#include "core/console.h"

// While set, the screen stays frozen on the loading plaque.
inline bool scr_loading_disabled = false;

// Updates since the whole frame, or the status bar, was last disturbed. At 0 it is redrawn.
inline int scr_redraw_frames = 0;
inline int sbar_redraws = 0;

// What the status bar shows has changed, so it is drawn again.
inline void Sbar_Changed()
{
    sbar_redraws = 0;
}

inline void SCR_EndLoadingPlaque()
{
    scr_loading_disabled = false;
    scr_redraw_frames = 0;
    con_times = {};
}
