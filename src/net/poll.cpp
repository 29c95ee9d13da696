// The network clock, and the procedures that wait on it.
#include "net/driver.h"
#include "system/system.h"

#include <map>

namespace {

std::multimap<double, PollProcedure> scheduled; // by the net_time at which they are due

} // namespace

double NET_UpdateTime()
{
    net_time = Sys_Seconds();
    return net_time;
}

void NET_SchedulePollProcedure(PollProcedure procedure, double delay)
{
    const double due = Sys_Seconds() + delay;
    scheduled.emplace_hint(scheduled.lower_bound(due), due, procedure); // ahead of its equals
}

// A procedure may schedule others, and may come back here by printing: the search menu polls while
// it is drawn.
void NET_Poll()
{
    NET_UpdateTime();
    while (!scheduled.empty() && scheduled.begin()->first <= net_time) {
        const PollProcedure procedure = scheduled.begin()->second;
        scheduled.erase(scheduled.begin());
        procedure();
    }
}
