// A simulated clock, which takes the place of Sys_Seconds in every program that links this folder.
//
// Each reading moves it on a little, so the engine's blocking waits end. As it moves it calls
// `tick`, where a test runs the rest of the world, which therefore lives on inside those waits.
#pragma once

#include <functional>

struct SimulatedClock {
    double now = 1000;
    double seconds_per_reading = 0.0001;
    double tick_interval = 0.01;

    // Time stands still during a tick, and the engine's net_message is put back afterwards.
    std::function<void()> tick;
};

inline SimulatedClock sim_clock;

void Sim_Advance(double seconds);
