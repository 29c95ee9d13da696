// The performance counter.
#include "system/system.h"

#include <windows.h>

// Divides the performance counter by its frequency, which stays fixed while the system runs and so
// is read only once.
double Sys_Seconds()
{
    static const double frequency = [] {
        LARGE_INTEGER ticks;
        QueryPerformanceFrequency(&ticks);
        return static_cast<double>(ticks.QuadPart);
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / frequency;
}
