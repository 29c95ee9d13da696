// Starts the engine thread and sees it out.
#include "platform/engine_thread.h"

#include "host/engine.h"
#include "host/host.h"

#include <chrono>
#include <cstdlib>

void EngineThread::Start(std::vector<std::string> arguments)
{
    done_ = std::async(std::launch::async, Sys_EngineThread, std::move(arguments));
}

int EngineThread::Finish()
{
    constexpr std::chrono::seconds PATIENCE{2};

    sys_stop = true;
    // The future is invalid if Start never ran, and again after get(), so a second Finish, as when
    // the window's Stop came first, skips the wait and just returns the exit code.
    if (done_.valid()) {
        if (done_.wait_for(PATIENCE) == std::future_status::timeout)
            std::_Exit(EXIT_SUCCESS);
        done_.get();
    }
    return sys_error_text.empty() ? EXIT_SUCCESS : EXIT_FAILURE;
}
