// Saving a single-player game as text, and restoring it.
#pragma once

void Host_Save_f();
void Host_Load_f();
