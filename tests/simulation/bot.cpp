// One step of a scripted player: read everything, then send.
#include "simulation/bot.h"

#include "net/datagram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

// Takes one turn for a player and never waits. Until the link is connected a turn only moves the
// handshake on. Then all waiting messages are read, so that the move answers the newest state;
// reliable data stays queued until the connection can take it.
void Bot::Step()
{
    if (frozen || disconnected || !link.Connect())
        return;
    VSocket& connection = link.connection;
    for (NetResult result; (result = Datagram_GetMessage(connection)) > NetResult::Nothing;) {
        size_t& largest = result == NetResult::Reliable ? largest_reliable : largest_datagram;
        largest = std::max(largest, net_message.data.size());
        EXPECT_NO_THROW(Receive(net_message.data)) << name;
    }
    if (!reliable.Empty() && Datagram_CanSendMessage(connection))
        Datagram_SendMessage(connection, std::exchange(reliable, {}).data);
    if (const MessageBuffer message = NextMove(); !message.Empty())
        Datagram_SendUnreliableMessage(connection, message.data);
}
