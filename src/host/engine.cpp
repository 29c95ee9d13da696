// The engine loop. It never sleeps: the host frame's cap decides in which passes a frame runs.
#include "host/engine.h"

#include "core/arguments.h"
#include "core/console.h"
#include "core/math.h"
#include "core/version.h"
#include "host/host.h"
#include "host/input_queue.h"
#include "host/recovery.h"
#include "renderer/render.h"
#include "server/server.h"
#include "system/system.h"
#include "ui/screen.h"

#include <algorithm>
#include <cstdio>
#include <thread>
#include <utility>

namespace {

// The seconds between passes. The first two, which follow the start-up and its scripts, count as
// ordinary frames.
class PassClock {
public:
    // Returns 1/60 for the first two calls but still records the time, so the third call measures
    // from the second and not from the program's start.
    float Measure()
    {
        const double now = Sys_Seconds();
        const double previous = std::exchange(previous_, now);
        if (unmeasured_passes_ == 0)
            return static_cast<float>(now - previous);
        --unmeasured_passes_;
        return 1.0f / 60;
    }

private:
    int unmeasured_passes_ = 2;
    double previous_ = 0;
};

// Sums the time of 1000 passes and prints the mean: 3 seconds in total give 3 msec. Passes in
// which no frame was due count too, so the mean is per pass, not per frame.
void ProfilePass(double seconds)
{
    constexpr int PASSES_PER_REPORT = 1000;
    static int passes = 0;
    static double total = 0;

    total += seconds;
    if (++passes < PASSES_PER_REPORT)
        return;
    const auto clients = static_cast<int>(std::ranges::count_if(svs.Slots(), &ClientSlot::active));
    Con_Printf("serverprofile: %2i clients %2i msec\n", clients, ToInt(total * 1000 / passes));
    passes = 0;
    total = 0;
}

void RunPass(PassClock& clock)
{
    // Queued keys and commands are handled first, so that this pass's frame already sees them.
    Sys_DrainInputQueue();
    const float sys_frametime = clock.Measure();
    R_GrowSurfaceCache();

    const double start = Sys_Seconds();
    // False means that no frame was due or that an error cut it short; the screen then keeps its
    // last picture.
    if (Host_Frame(sys_frametime)) {
        SCR_UpdateScreen();
        Host_FrameEnd();
    }
    if (serverprofile.value != 0 && !Host_HasEnded())
        ProfilePass(Sys_Seconds() - start);
}

} // namespace

void Sys_EngineThread(std::vector<std::string> arguments)
{
    sys_version_text = "Win64 " + Sys_ProgramVersion().value_or("*.*.**");
    COM_InitArgv(std::move(arguments));
    std::printf("Host_Init");
    Host_Init();

    try {
        // The clock lives in the loop's head to keep its state from pass to pass. The stop is
        // tested before the first pass too, so a window closed during start-up lets none run.
        for (PassClock clock; !sys_stop && !Host_HasEnded(); std::this_thread::yield())
            RunPass(clock);
    } catch (const std::exception&) {
        // The host frame catches its own errors. What arrives here comes from the rest of a pass,
        // such as the input queue or the screen update, and ends the loop.
        Host_Recover(IfUnexpected::Fatal);
    }
    // This must stay last: the window reads sys_error_text once it sees the flag, so the text has
    // to be complete by then.
    sys_stop = true;
}
