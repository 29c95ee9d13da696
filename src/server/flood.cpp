// The meter that keeps one client from filling the others' reliable messages.
#include "server/flood.h"

#include "core/clock.h"
#include "server/reliable.h"

#include <algorithm>

namespace {

// In bytes for each listener: a burst of over a hundred lines of chat, then thirty a second.
constexpr double FLOOD_LIMIT = MAX_RELIABLE_MESSAGE;
constexpr double FLOOD_DRAIN_RATE = 2048;

// One command is never a flood, however much the game program makes of it.
constexpr size_t MAX_COMMAND_COST = 1024;

size_t Growth(size_t before, size_t after)
{
    return after > before ? after - before : 0;
}

} // namespace

FloodMeter::FloodMeter(ClientSlot& sender) : sender_(sender)
{
    for (const ClientSlot& client : svs.Slots())
        pending_[client.Number()] = SV_PendingReliable(client);
}

bool FloodMeter::Charge() const
{
    size_t most = 0;
    for (ClientSlot& client : svs.Slots()) {
        const size_t added = Growth(pending_[client.Number()], SV_PendingReliable(client));
        if (&client == &sender_ || added == 0)
            continue;
        most = std::max(most, added);
        SV_LimitRelayed(client);
    }
    const size_t cost = most + Growth(shared_, sv.reliable_datagram.data.size());
    sender_.flood_level += static_cast<double>(std::min(cost, MAX_COMMAND_COST));
    return sender_.flood_level <= FLOOD_LIMIT;
}

void SV_DrainFloodLevel(ClientSlot& client)
{
    client.flood_level = std::max(client.flood_level - FLOOD_DRAIN_RATE * host_frametime, 0.0);
}
