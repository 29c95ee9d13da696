// The datagram driver: connections and control packets on top of the LAN driver. When that finds no
// network, this one has nothing to do and does not start.
#include "core/arguments.h"
#include "core/command.h"
#include "core/console.h"
#include "core/text.h"
#include "net/control.h"
#include "net/datagram.h"
#include "net/driver.h"
#include "net/offers.h"
#include "net/search.h"

namespace {

// Joins the connection, offer and control code into one table of functions, datagram_driver, and
// adds the console commands. Datagram_Init gets the control socket from the LAN driver and keeps
// it here, where later searches for hosts use it. Stopping to listen and shutting down both
// withdraw the open offers before they reach the LAN driver.
Socket control_socket = Socket::None;

void PrintCounters()
{
    const NetCounters& counters = net_counters;
    const std::pair<const char*, uint32_t> rows[] = {
        {"unreliable messages sent", counters.unreliableMessagesSent},
        {"unreliable messages recv", counters.unreliableMessagesReceived},
        {"reliable messages sent", counters.messagesSent},
        {"reliable messages received", counters.messagesReceived},
        {"packetsSent", counters.packetsSent},
        {"packetsReSent", counters.packetsReSent},
        {"packetsReceived", counters.packetsReceived},
        {"receivedDuplicateCount", counters.receivedDuplicateCount},
        {"shortPacketCount", counters.shortPacketCount},
        {"droppedDatagrams", counters.droppedDatagrams},
    };
    // The longest label has 26 characters, so this width keeps the equals signs in one column.
    for (const auto& [name, count] : rows)
        Con_Printf("%-26s = %i\n", name, count);
}

// sendSeq is the number that the next new fragment will get, and recvSeq the one expected from the
// peer.
void PrintConnection(const VSocket& connection)
{
    Con_Printf("canSend = %4u   \nsendSeq = %4u   recvSeq = %4u   \n\n",
               unsigned{connection.canSend}, connection.datagram.sendSeq,
               connection.datagram.recvSeq);
}

// The layer's counters, or the sequences of the connection with the given address, or of all of
// them for "*".
void NET_Stats_f()
{
    if (Cmd_Argc() < 2) {
        PrintCounters();
        return;
    }
    const std::string wanted = Cmd_Argv(1);
    // Active connections come first, so one of them is preferred to a free one with the same
    // address. An address found in neither list prints nothing.
    for (const auto* list : {&net_activesockets, &net_freesockets}) {
        for (const VSocket* connection : *list) {
            if (wanted == "*") {
                PrintConnection(*connection);
            } else if (EqualsNoCase(connection->address, wanted)) {
                PrintConnection(*connection);
                return;
            }
        }
    }
}

bool Datagram_Init(bool /*dedicated*/)
{
    // Added before the check for "-nolan", so the counters can be shown even when this driver does
    // not start.
    Cmd_AddCommand("net_stats", NET_Stats_f);
    if (COM_CheckParm("-nolan"))
        return false;
    control_socket = net_landriver->Init();
    net_tcpipavailable = control_socket != Socket::None;
    // Added even if no network was found; the commands then do nothing, because Query::Begin tests
    // net_tcpipavailable.
    Cmd_AddCommand("test", NET_Test_f);
    Cmd_AddCommand("test2", NET_Test2_f);
    return net_tcpipavailable;
}

void Datagram_Listen(bool on)
{
    if (!on)
        Datagram_WithdrawOffers();
    net_landriver->Listen(on);
}

void Datagram_SearchForHosts(bool transmit)
{
    // A full cache stops both the request and the reading of answers.
    if (net_hostcache.size() < HOST_CACHE_SIZE)
        Datagram_SearchLanForHosts(control_socket, transmit);
}

// Sends the peer nothing; a goodbye has to go out earlier, through Datagram_End.
void Datagram_Close(VSocket& connection)
{
    net_landriver->CloseSocket(connection.datagram.socket);
}

void Datagram_Shutdown()
{
    // Offers are made on the LAN driver's sockets, so they go while it is still running.
    Datagram_WithdrawOffers();
    net_landriver->Shutdown();
}

} // namespace

// Other code compares a connection's or a cached host's driver with the address of this object, so
// a copy of it would not be recognised. The initializers must keep the order in which NetDriver
// declares its members.
const NetDriver datagram_driver{
    .remote = true,
    .Init = Datagram_Init,
    .Listen = Datagram_Listen,
    .SearchForHosts = Datagram_SearchForHosts,
    .Connect = Datagram_ConnectViaLan,
    .CheckNewConnections = Datagram_AnswerControlRequest,
    .GetMessage = Datagram_GetMessage,
    .SendMessage = Datagram_SendMessage,
    .SendUnreliableMessage = Datagram_SendUnreliableMessage,
    .CanSendMessage = Datagram_CanSendMessage,
    .MaxUnreliableMessageSize = Datagram_MaxUnreliableMessageSize,
    .Close = Datagram_Close,
    .Shutdown = Datagram_Shutdown,
};
