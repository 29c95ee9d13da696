// Puts the engine's picture on the window through an 8-bit DIB section.
#pragma once

#include "platform/compose.h"

#include <windows.h>

class Presenter {
public:
    Presenter() = default;
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // Answers WM_PAINT. Without a picture the window stays black.
    void Paint(HWND window);

private:
    uint8_t* BitmapFor(const WindowSizes& sizes);

    // Kept from paint to paint, until the picture's size changes.
    HBITMAP bitmap_ = nullptr;
    void* bits_ = nullptr;
    WindowSizes sizes_;
    ComposeScratch scratch_;
};
