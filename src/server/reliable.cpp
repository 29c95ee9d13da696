// A client's queue of reliable messages, and the relaying of what every client must hear.
#include "server/reliable.h"

#include "net/net.h"

namespace {

// Relayed data fills a bounded message only this far, leaving room for the client's own.
constexpr size_t RELAY_SHARE = MAX_RELIABLE_MESSAGE / 2;

// A client this far behind has stopped listening.
constexpr size_t MAX_PENDING = 8 << 20;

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
