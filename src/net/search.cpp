// The timing and the printing of a server search. The drivers do the asking and fill the cache.
#include "net/search.h"

#include "core/console.h"
#include "net/driver.h"
#include "system/system.h"

namespace {

// In seconds. The request goes out twice, in case the first is lost.
constexpr double REPEAT_WITHIN = 0.5;
constexpr double REPEAT_DELAY = 0.75;
constexpr double COLLECT_INTERVAL = 0.1;
constexpr double SEARCH_LENGTH = 1.5;

double start_time = 0;
// Index of the first cache entry not yet printed, so that each collecting step shows only what was
// added since the last.
size_t printed_hosts = 0;

void BeginList()
{
    Con_Printf("Server          Map             Users\n");
    Con_Printf("--------------- --------------- -----\n");
    printed_hosts = 0;
}

void NET_PrintNewHosts()
{
    while (printed_hosts < net_hostcache.size())
        Con_Printf("%s", NET_HostLine(net_hostcache[printed_hosts++]).c_str());
}

void EndList()
{
    Con_Printf("%s\n\n", net_hostcache.empty() ? "No Vorak servers found." : "== end list ==");
}

void AskDrivers(bool transmit)
{
    for (const NetDriver* driver : net_drivers) {
        // A driver that isn't remote is asked only while slist_local is set.
        if (driver->remote || slist_local)
            driver->SearchForHosts(transmit);
    }
}

void SendStep()
{
    AskDrivers(true);
    if (Sys_Seconds() - start_time < REPEAT_WITHIN)
        NET_SchedulePollProcedure(SendStep, REPEAT_DELAY);
}

void CollectStep()
{
    AskDrivers(false);
    if (!slist_silent)
        NET_PrintNewHosts();
    // The drivers are asked before the time is checked, so answers that came in just before the
    // end are still listed.
    if (Sys_Seconds() - start_time < SEARCH_LENGTH) {
        NET_SchedulePollProcedure(CollectStep, COLLECT_INTERVAL);
        return;
    }
    if (!slist_silent)
        EndList();
    // Reset only here, because the steps of a running search still read these flags.
    slist_inprogress = false;
    slist_silent = false;
    slist_local = true;
}

} // namespace

void NET_Slist_f()
{
    if (slist_inprogress)
        return;
    if (!slist_silent) {
        Con_Printf("Looking for Vorak servers...\n");
        BeginList();
    }
    slist_inprogress = true;
    start_time = Sys_Seconds();
    NET_SchedulePollProcedure(SendStep, 0);
    NET_SchedulePollProcedure(CollectStep, COLLECT_INTERVAL);
    net_hostcache.clear();
}

std::string NET_HostLine(const HostCacheEntry& host)
{
    // Each name is both padded and cut to 15 characters, which keeps the columns under the heading
    // of BeginList. A host with a maxUsers of 0 gets no user count.
    std::string line = COM_FormatTemp("%-15.15s %-15.15s", host.name.c_str(), host.map.c_str());
    if (host.maxUsers != 0)
        line += COM_FormatTemp(" %2u/%2u", host.users, host.maxUsers);
    return line + '\n';
}

void NET_PrintHostList()
{
    BeginList();
    NET_PrintNewHosts();
    EndList();
}

// The result points into net_hostcache, so it must not be kept across a new search, which clears
// the vector, or across additions to it.
const HostCacheEntry* NET_FindCachedHost(std::string_view name)
{
    for (const HostCacheEntry& host : net_hostcache) {
        if (EqualsNoCase(host.name, name))
            return &host;
    }
    return nullptr;
}
