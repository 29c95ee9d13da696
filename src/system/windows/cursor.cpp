// The cursor on Windows, which the mouse reads by putting it back at the window's centre.
#include "system/system.h"

#include "system/windows/win32.h"

std::optional<RecenteredCursor> Sys_RecenterCursor()
{
    constexpr DWORD SUPPRESSED = 2; // CURSOR_SUPPRESSED: the player is using touch or a pen

    CURSORINFO cursor{.cbSize = sizeof(CURSORINFO)};
    RECT window;
    if (GetForegroundWindow() != main_window || !GetCursorInfo(&cursor) ||
        (cursor.flags & SUPPRESSED) || !GetWindowRect(main_window, &window))
        return std::nullopt;

    const POINT centre{(window.left + window.right) / 2, (window.top + window.bottom) / 2};
    POINT position = centre;
    GetCursorPos(&position);
    SetCursorPos(centre.x, centre.y);
    return RecenteredCursor{
        {static_cast<int>(position.x - centre.x), static_cast<int>(position.y - centre.y)},
        {static_cast<int>(centre.x), static_cast<int>(centre.y)}};
}
