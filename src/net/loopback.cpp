// The loopback driver: joins the local client to the local server by a pair of queues.
#include "core/console.h"
#include "net/driver.h"
#include "net/hooks.h"
#include "net/search.h"

#include <algorithm>
#include <bit>

namespace {

// Joins two connection records so that what is sent on one lands in the queue of the other and is
// read there in the order sent. Loop_Connect pairs the sides and sets a flag, which
// Loop_CheckNewConnections clears as it hands the server its side. A reliable message marks its
// sender busy until the other side reads it. Loop_Close cuts the survivor's link and forgets the
// side that goes.
constexpr size_t LEAST_ROOM = 1024; // in a message's storage, which therefore seldom has to grow

VSocket* loopback_client_connection = nullptr;
VSocket* loopback_server_connection = nullptr;
bool loopback_connect_pending = false; // the server has yet to pick up its side

void Reset(VSocket& side)
{
    side.loopback.queue.clear();
    side.canSend = true;
}

// A side that outlived the last connection is used again.
bool PrepareSide(VSocket*& side, const char* address)
{
    if (!side)
        side = NET_NewVSocket(loopback_driver);
    if (!side) {
        Con_Printf("Loop_Connect: no vsocket available\n");
        return false;
    }
    side->address = address;
    Reset(*side);
    return true;
}

// Uses a node from the receiver's own spare list, so steady traffic moves nodes instead of
// allocating them. Fails once the peer has closed.
bool Enqueue(VSocket& sender, NetResult kind, ByteSpan message)
{
    if (!sender.loopback.peer)
        return false;
    auto& queue = sender.loopback.peer->loopback.queue;
    auto& spare = sender.loopback.peer->loopback.spare;
    if (spare.empty())
        spare.emplace_back();
    queue.splice(queue.end(), spare, spare.begin());
    queue.back().kind = kind;
    // Rounds up to a power of two: a message of 10 bytes reserves 1024, one of 1500 reserves 2048.
    queue.back().data.reserve(std::bit_ceil(std::max(message.size(), LEAST_ROOM)));
    queue.back().data.assign(message.begin(), message.end());
    return true;
}

bool Loop_Init(bool dedicated)
{
    return !dedicated;
}

void Loop_SearchForHosts(bool /*transmit*/)
{
    const ServerSummary server = net_hooks.describe_server();
    if (!server.active)
        return;
    // Replaces the whole host cache with one entry. Its address text is the string that
    // Loop_Connect accepts.
    net_hostcache = {{
        .name = hostname.string == hostname.defaultString
                    ? "local"
                    : hostname.string.substr(0, HOST_NAME_LENGTH),
        .map = server.map.substr(0, HOST_NAME_LENGTH),
        .addressText = "local",
        .users = net_activeconnections,
        .maxUsers = server.maxclients,
        .driver = &loopback_driver,
    }};
}

VSocket* Loop_Connect(const std::string& host)
{
    if (host != "local" || !PrepareSide(loopback_client_connection, "localhost") ||
        !PrepareSide(loopback_server_connection, "LOCAL"))
        return nullptr;
    loopback_client_connection->loopback.peer = loopback_server_connection;
    loopback_server_connection->loopback.peer = loopback_client_connection;
    loopback_connect_pending = true;
    return loopback_client_connection;
}

VSocket* Loop_CheckNewConnections()
{
    if (!loopback_connect_pending)
        return nullptr;
    loopback_connect_pending = false;
    // Whatever either side sent between the connect and this pick-up is dropped here.
    Reset(*loopback_client_connection);
    Reset(*loopback_server_connection);
    return loopback_server_connection;
}

NetResult Loop_GetMessage(VSocket& connection)
{
    if (connection.loopback.queue.empty())
        return NetResult::Nothing;
    const NetResult kind = connection.loopback.queue.front().kind;
    NET_SetMessage(connection.loopback.queue.front().data);
    // The node goes to the front of the spares, where Enqueue takes its next one. Its bytes must
    // be in net_message before that, since a later send overwrites them.
    connection.loopback.spare.splice(connection.loopback.spare.begin(), connection.loopback.queue,
                                     connection.loopback.queue.begin());
    // Reading a reliable message is its acknowledgement: the sender may send the next one.
    if (kind == NetResult::Reliable && connection.loopback.peer)
        connection.loopback.peer->canSend = true;
    return kind;
}

bool Loop_SendMessage(VSocket& connection, ByteSpan message)
{
    if (!Enqueue(connection, NetResult::Reliable, message))
        return false;
    connection.canSend = false;
    return true;
}

bool Loop_SendUnreliableMessage(VSocket& connection, ByteSpan message)
{
    return Enqueue(connection, NetResult::Unreliable, message);
}

bool Loop_CanSendMessage(VSocket& connection)
{
    return connection.loopback.peer && connection.canSend;
}

// The survivor can still read what is already queued for it, but its sends fail from now on
// because its peer is null.
void Loop_Close(VSocket& connection)
{
    if (connection.loopback.peer)
        connection.loopback.peer->loopback.peer = nullptr;
    Reset(connection);
    (&connection == loopback_client_connection ? loopback_client_connection
                                               : loopback_server_connection) = nullptr;
    loopback_connect_pending = false; // half a pair is nothing to pick up
}

} // namespace

// `remote` stays false, so these connections neither time out nor count as traffic, and the
// default message size of 0 means no limit.
const NetDriver loopback_driver{
    .Init = Loop_Init,
    .SearchForHosts = Loop_SearchForHosts,
    .Connect = Loop_Connect,
    .CheckNewConnections = Loop_CheckNewConnections,
    .GetMessage = Loop_GetMessage,
    .SendMessage = Loop_SendMessage,
    .SendUnreliableMessage = Loop_SendUnreliableMessage,
    .CanSendMessage = Loop_CanSendMessage,
    .Close = Loop_Close,
};
