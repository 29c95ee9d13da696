// The host's clocks, in seconds. The host frame advances them; every layer reads them.
#pragma once

#include <cstdint>

inline double realtime = 0;          // all time handed to the host, whether or not a frame ran
inline double host_frametime = 0;    // the current frame's length, clamped or overridden
inline double host_time = 0;         // the sum of the frame lengths, from 1
inline uint32_t host_framecount = 0; // frames that ran to their end; it wraps
