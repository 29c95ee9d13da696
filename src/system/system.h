// The operating system's clock, debugger output and cursor. Each platform defines these functions
// in its own folder.
#pragma once

#include <optional>
#include <string>

// Seconds on a steady high-resolution clock with an arbitrary origin. It has a source file to
// itself, so a test program can link a simulated clock in its place.
double Sys_Seconds();

void Sys_DebugOutput(const char* text);

// The running program's version, as "major.minor.build".
std::optional<std::string> Sys_ProgramVersion();

struct CursorOffset {
    int x = 0;
    int y = 0;
};

// Puts the cursor at the window's centre and returns how far from there it was. Does nothing and
// returns nothing while the window is not in front or the system hides the cursor.
std::optional<CursorOffset> Sys_RecenterCursor();
