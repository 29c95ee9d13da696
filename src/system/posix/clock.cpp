// The monotonic clock.
#include "system/system.h"

#include <ctime>

// Adds the nanoseconds, scaled to a fraction, to the clock's whole seconds.
double Sys_Seconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
