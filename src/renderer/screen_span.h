// What the sweep hands the drawers: runs of pixels, and the planes that give their values.
#pragma once

// A run of pixels inside the view. A count of 0 or less draws nothing.
struct Span {
    int u = 0;
    int v = 0;
    int count = 0;
    const Span* next = nullptr;
};

// Calls draw(span) for each span of a list. A surface's spans lie apart in memory, in the order in
// which the sweep made them, so the next is fetched while one is drawn.
template <typename Draw>
void ForEachSpan(const Span* spans, Draw draw)
{
    for (const Span* span = spans; span; span = span->next) {
        __builtin_prefetch(span->next);
        draw(*span);
    }
}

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
