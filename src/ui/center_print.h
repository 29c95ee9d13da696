// The message in the middle of the screen. SCR_CenterPrint, in ui/screen.h, sets it.
#pragma once

// Registers `scr_centertime` and `scr_printspeed`.
void SCR_InitCenterPrint();

// Counts the message's time down, and draws it while it lasts and the keys go to the game. During
// an intermission it stays, and is typed out letter by letter.
void SCR_RunCenterPrint();

void SCR_ExpireCenterPrint();
void SCR_EraseCenterString();
