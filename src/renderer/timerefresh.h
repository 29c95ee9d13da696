// The console's timerefresh: how fast the renderer draws the current view.
#pragma once

// Draws the view turned once on the spot, and prints the time it took.
void R_TimeRefresh_f();
