// The engine thread, as the program's main thread sees it.
#pragma once

#include <future>
#include <string>
#include <vector>

class EngineThread {
public:
    void Start(std::vector<std::string> arguments);

    // Stops and joins the thread, if it was started, after which the engine's records may be read.
    // Returns the program's exit code. When the thread is stuck in a long step, this ends the
    // process instead, since destructors would pull the state from under it.
    int Finish();

private:
    std::future<void> done_;
};
