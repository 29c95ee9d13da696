// The simulated clock.
#include "simulation/clock.h"

#include "core/message.h"
#include "core/scoped.h"
#include "system/system.h"

#include <algorithm>

namespace {

// Moves simulated time and runs the test's tick at each interval on the way. Sys_Seconds also
// advances the clock, except while `ticking` is set, which keeps a tick from starting another
// inside itself.
bool ticking = false;
double next_tick = 0;

void RunTick()
{
    const ScopedValue inside(ticking, true);
    const ScopedValue message(net_message, MessageBuffer{});
    const ScopedValue position(msg_readcount, 0);
    const ScopedValue bad_read(msg_badread, false);
    sim_clock.tick();
}

} // namespace

void Sim_Advance(double seconds)
{
    const double end = sim_clock.now + seconds;
    while (sim_clock.tick && next_tick <= end) {
        // next_tick may lie in the past if no tick was set for a while; time must not run
        // backwards.
        sim_clock.now = std::max(sim_clock.now, next_tick);
        next_tick = sim_clock.now + sim_clock.tick_interval;
        RunTick();
    }
    sim_clock.now = end;
}

double Sys_Seconds()
{
    if (!ticking)
        Sim_Advance(sim_clock.seconds_per_reading);
    return sim_clock.now;
}
