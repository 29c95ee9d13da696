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

struct ScreenPoint {
    int x = 0;
    int y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

// In screen pixels.
struct CursorOffset {
    int x = 0;
    int y = 0;
};

// How far the cursor was from the window's centre, and that centre, where it has been put.
struct RecenteredCursor {
    CursorOffset offset;
    ScreenPoint centre;
};

// Puts the cursor at the window's centre and returns how far from there it was. Does nothing and
// returns nothing while the window is not in front or the system hides the cursor. It has a source
// file to itself, so a test program can link a cursor of its own in its place.
std::optional<RecenteredCursor> Sys_RecenterCursor();
