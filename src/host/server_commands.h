// The commands with which a running game is watched and governed.
#pragma once

void Host_Status_f();
void Host_Kick_f();
void Host_Ping_f();
void Host_Pause_f();
