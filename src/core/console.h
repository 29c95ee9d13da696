// The engine's text output: the debugger, the log, and the ring of lines that the console shows.
#pragma once

#include "core/cvar.h"
#include "core/text.h"

#include <array>
#include <string_view>

constexpr int CON_NOTIFY_LINES = 4;

extern Cvar developer;

// The ring's shape and position. Only this module changes them.
inline int con_linewidth = 0;
inline int con_totallines = 0;
inline int con_current = 0; // the number of the bottom line; it only grows

// The console's view of the ring. Printing resets the first and stamps the second.
inline int con_backscroll = 0;
inline std::array<float, CON_NOTIFY_LINES> con_times{}; // realtime at each line's start, by number

// Starts the log and registers "clear". Without `keep_text` nothing is ever put into the ring,
// since a dedicated server cannot show it.
void Con_Init(bool keep_text);

// Cuts the ring's lines to a 2D layer of this many pixels.
void Con_CheckResize(int layer_width);

// The con_linewidth characters of a line; the high bit selects the coloured character set.
std::string_view Con_Line(int number);

// The number of the oldest line in the ring that is not blank, or con_current + 1 when none is.
// Above it lie the blank lines of a ring that has not filled since it started, was reshaped for a
// new width or was cleared.
int Con_OldestTextLine();

// To the debugger output only.
PRINTF_LIKE(1) void Sys_Printf(const char* format, ...);

// To the ring only. A first byte 1 or 2 colours the text, and 1 also plays the chat sound.
void Con_Print(std::string_view text);

// To all three. Until the client has signed on this redraws the screen, which can load pictures and
// run the mixer: never print while holding the audio lock.
PRINTF_LIKE(1) void Con_Printf(const char* format, ...);
PRINTF_LIKE(1) void Con_DPrintf(const char* format, ...);    // only for developers
PRINTF_LIKE(1) void Con_SafePrintf(const char* format, ...); // without the redraw
