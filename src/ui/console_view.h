// The console on the screen: how far it is down, its text, and the notify lines that show the
// newest text while it is up.
#pragma once

// No game is showing, so the console fills the screen.
inline bool con_forcedup = false;

// The rows that the console covers. It is drawn in the layer; the frame's figure says what lies
// hidden beneath.
inline float scr_conheight = 0;
inline float scr_layer_conheight = 0;

// Registers `con_notifytime`, "toggleconsole", "messagemode" and "messagemode2".
void Con_InitView();

void Con_ToggleConsole_f();

// The furthest that `con_backscroll` may go at the console's present height: there the top row
// shows the oldest line that holds text.
int Con_BackscrollLimit();

// Slides the console towards where it belongs at `speed` rows a second, and tidies up the frame
// behind it.
void Con_Slide(float speed);

// The console, or else the notify lines and the chat line.
void SCR_DrawConsole();
