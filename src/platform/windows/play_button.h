// The round button in the middle of the window that starts the engine.
#pragma once

#include <windows.h>

constexpr int PLAY_BUTTON_ID = 100;

// GDI+, which draws the button, for as long as the object lives.
class GdiPlus {
public:
    GdiPlus();
    ~GdiPlus();
    GdiPlus(const GdiPlus&) = delete;
    GdiPlus& operator=(const GdiPlus&) = delete;

private:
    ULONG_PTR token_ = 0;
};

HWND CreatePlayButton(HWND window);
void CentrePlayButton(HWND button, int client_width, int client_height);
void DrawPlayButton(const DRAWITEMSTRUCT& item);
