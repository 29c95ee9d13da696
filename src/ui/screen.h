// The screen update: one whole picture, with the 3D view and the status bar in the frame and all
// else in the 2D layer.
#pragma once

#include <string_view>

// The range of `viewsize`. From 100 on it takes the status bar away, a half at each step.
constexpr int MIN_VIEWSIZE = 30;
constexpr int MAX_VIEWSIZE = 120;
constexpr int VIEWSIZE_STEP = 10;

// While set, no update runs.
inline bool scr_update_blocked = false;

// Registers the screen's variables and commands and finds its icons. Nothing is drawn before.
void SCR_Init();

// Takes vid_buffermutex itself, so the engine thread may call it at any time.
void SCR_UpdateScreen();

// Shows what was just printed, as long as no game is running whose next frame would.
void SCR_ShowPrinted();

void SCR_CenterPrint(std::string_view text);

// Stops all sounds and, in a game, freezes the screen on the loading picture until the next signon.
void SCR_BeginLoadingPlaque();
