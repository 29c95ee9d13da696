// What the sweep hands the drawers: runs of pixels, and the planes that give their values.
#pragma once

// A run of pixels inside the view. A count of 0 or less draws nothing.
struct Span {
    int u = 0;
    int v = 0;
    int count = 0;
    const Span* next = nullptr;
};

// A value that is linear on the screen.
struct ScreenPlane {
    float origin = 0; // at pixel (0, 0)
    float stepu = 0;
    float stepv = 0;

    float At(int u, int v) const
    {
        return stepv * static_cast<float>(v) + origin + stepu * static_cast<float>(u);
    }
};
