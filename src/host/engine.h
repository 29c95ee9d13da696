// The engine thread, on which everything but the window runs.
#pragma once

#include <atomic>
#include <string>
#include <vector>

// Ends the engine loop after its current pass. The window sets it when it is closed, which does not
// shut the host down; the engine thread sets it when it returns.
inline std::atomic<bool> sys_stop = false;

// Starts the host from the command line and runs it until the stop.
void Sys_EngineThread(std::vector<std::string> arguments);
