// The connection between the local client and the local server.
#include "net/fixture.h"

namespace {

TEST(Loopback, CarriesMessagesInOrderUntilASideCloses)
{
    StartNet({"-nolan"});
    EXPECT_FALSE(NET_Connect("LOCAL"));
    VSocket* client = NET_Connect("local");
    VSocket* accepted = NET_CheckNewConnections();
    ASSERT_TRUE(client && accepted);
    EXPECT_FALSE(NET_CheckNewConnections());

    NET_SendUnreliableMessage(client, Message("a"));
    NET_SendMessage(client, Message(""));
    NET_SendUnreliableMessage(client, Message("c"));
    Sim_Advance(1000); // it never times out
    EXPECT_EQ(Receive(client), "nothing");
    EXPECT_EQ(Receive(accepted), "unreliable a");
    // Reading "a" does not free the client to send. Its reliable message is still queued behind,
    // and only reading that one does, empty as it is.
    EXPECT_FALSE(NET_CanSendMessage(client));
    EXPECT_EQ(Receive(accepted), "reliable ");
    EXPECT_TRUE(NET_CanSendMessage(client));

    // The result is 0 although the client has not read the message yet.
    EXPECT_EQ(NET_SendToAll(Message("bye"), std::array{accepted}), 0);
    EXPECT_EQ(Receive(client), "reliable bye");
    // What the client sent before closing can still be read; only sending back fails.
    NET_Close(client);
    EXPECT_EQ(Receive(accepted), "unreliable c");
    EXPECT_FALSE(NET_CanSendMessage(accepted));
    EXPECT_FALSE(NET_SendMessage(accepted, {}));
}

TEST(Loopback, AFailedOrAbandonedConnectLeavesTheServerNothing)
{
    StartNet({"-nolan"});
    // At the connection limit the connect fails, and the server must not find a half-made
    // connection to accept.
    net_activeconnections = server.maxclients;
    EXPECT_THAT(OutputOf([] { EXPECT_FALSE(NET_Connect("local")); }),
                HasSubstr("Loop_Connect: no vsocket available\n"));
    EXPECT_FALSE(NET_CheckNewConnections());

    net_activeconnections = 0;
    // Closing before the server accepts must withdraw the waiting connection and free its sockets,
    // or a later round would find the pool empty.
    for (int attempt = 0; attempt < 10; ++attempt) { // more than the pool holds
        VSocket* client = NET_Connect("local");
        ASSERT_TRUE(client);
        NET_Close(client);
        EXPECT_FALSE(NET_CheckNewConnections());
    }
}

TEST(Loopback, ConnectWithoutAHostJoinsTheOnlyServer)
{
    StartNet({"-noudp"});
    const std::string output = OutputOf([] { EXPECT_TRUE(NET_Connect("")); });
    EXPECT_THAT(output, HasSubstr("local           harbour          0/ 4\n== end list ==\n\n"
                                  "Connecting to...\nlocal @ local\n\n"));
    EXPECT_EQ(Command("test 1.2.3.4", 0.2), "");
}

} // namespace
