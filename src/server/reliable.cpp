// A client's queue of reliable messages, and the meter that keeps one client from filling the
// others'.
#include "server/reliable.h"

#include "core/clock.h"
#include "net/net.h"

#include <algorithm>

namespace {

// Relayed data fills a bounded message only this far, leaving room for the client's own.
constexpr size_t RELAY_SHARE = MAX_RELIABLE_MESSAGE / 2;

// A client this far behind has stopped listening.
constexpr size_t MAX_PENDING = 8 << 20;

// In bytes for each listener: a burst of over a hundred lines of chat, then thirty a second.
constexpr double FLOOD_LIMIT = MAX_RELIABLE_MESSAGE;
constexpr double FLOOD_DRAIN_RATE = 2048;

// One command is never a flood, however much the game program makes of it.
constexpr size_t MAX_COMMAND_COST = 1024;

void SetAside(ClientSlot& client, ByteSpan commands)
{
    if (commands.empty())
        return;
    SZ_Write(client.backlog.emplace_back(), commands);
    client.backlog_size += commands.size();
}

// Only between whole commands. Returns whether that much can now be added to the message.
bool MakeRoom(ClientSlot& client, size_t length)
{
    MessageBuffer& message = client.message;
    if (message.maxsize <= 0 || message.data.size() + length <= RELAY_SHARE)
        return true;
    SetAside(client, message.data);
    SZ_Clear(message);
    return length <= RELAY_SHARE;
}

size_t Growth(size_t before, size_t after)
{
    return after > before ? after - before : 0;
}

} // namespace

void SV_WriteText(MessageBuffer& message, std::string_view text)
{
    if (message.maxsize > 0 && std::ssize(text) >= message.maxsize)
        message.overflowed = true;
    else
        MSG_WriteString(message, text);
}

void SV_WriteTextCommand(MessageBuffer& message, ServerCommand code, std::string_view text)
{
    MSG_WriteByte(message, code);
    SV_WriteText(message, text);
}

void SV_Relay(ClientSlot& client, ByteSpan commands)
{
    if (commands.empty())
        return;
    if (MakeRoom(client, commands.size()))
        SZ_Write(client.message, commands);
    else
        SetAside(client, commands);
}

void SV_RelayToAll(ByteSpan commands)
{
    for (ClientSlot& client : svs.Slots()) {
        if (client.active)
            SV_Relay(client, commands);
    }
}

void SV_RelayPrint(ClientSlot& client, std::string_view text)
{
    MessageBuffer print;
    SV_WriteTextCommand(print, svc_print, text);
    SV_Relay(client, print.data);
}

void SV_FlushReliableDatagram()
{
    SV_RelayToAll(sv.reliable_datagram.data);
    SZ_Clear(sv.reliable_datagram);
}

size_t SV_PendingReliable(const ClientSlot& client)
{
    return client.backlog_size + client.message.data.size();
}

bool SV_HasOverflowed(const ClientSlot& client)
{
    return client.message.overflowed || SV_PendingReliable(client) > MAX_PENDING;
}

void SV_DiscardReliable(ClientSlot& client)
{
    SZ_Clear(client.message);
    client.message.overflowed = false;
    client.backlog.clear();
    client.backlog_size = 0;
}

void SV_LimitRelayed(ClientSlot& client)
{
    MakeRoom(client, 0);
}

bool SV_SendReliable(ClientSlot& client)
{
    if (client.backlog.empty()) {
        const bool sent = NET_SendMessage(client.netconnection, client.message);
        SZ_Clear(client.message);
        return sent;
    }
    const bool sent = NET_SendMessage(client.netconnection, client.backlog.front());
    client.backlog_size -= client.backlog.front().data.size();
    client.backlog.pop_front();
    return sent;
}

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
