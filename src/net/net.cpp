// The pool of connections, and the dispatch of their operations to the drivers.
#include "net/net.h"

#include "core/arguments.h"
#include "core/console.h"
#include "core/error.h"
#include "net/commands.h"
#include "net/driver.h"
#include "net/hooks.h"
#include "net/search.h"
#include "net/vcr.h"

#include <algorithm>

// Keeps a fixed set of connection records and passes each operation on a connection to the driver
// stored in its record. NET_Init fills the free list and starts the drivers; a driver then takes
// records with NET_NewVSocket, and NET_Close gives them back. Around the driver calls, this layer
// refreshes net_time, counts remote traffic, closes remote connections that stay silent too long
// and reports results to the traffic recording.
Cvar hostname{"hostname", "UNNAMED"};

namespace {

constexpr double SEND_TO_ALL_SECONDS = 5;

Cvar net_messagetimeout{"net_messagetimeout", "300"};

// Nothing reads these; they are registered so that config.cfg keeps them.
Cvar modem_settings[] = {
    {"_config_com_port", "0x3f8", CVAR_ARCHIVE},   {"_config_com_irq", "4", CVAR_ARCHIVE},
    {"_config_com_baud", "57600", CVAR_ARCHIVE},   {"_config_com_modem", "1", CVAR_ARCHIVE},
    {"_config_modem_dialtype", "T", CVAR_ARCHIVE}, {"_config_modem_clear", "ATZ", CVAR_ARCHIVE},
    {"_config_modem_init", "", CVAR_ARCHIVE},      {"_config_modem_hangup", "AT H", CVAR_ARCHIVE},
};

// The lists and the holders point into this vector, and tags are computed from its start, so
// resizing it after NET_Init would break them all.
std::vector<VSocket> pool; // sized once

void ReadPortOption()
{
    // The order here decides, not the order on the command line: with "-udpport 27000 -port 26001"
    // the port is 26001.
    for (const char* option : {"-port", "-udpport", "-ipxport"}) {
        if (!COM_CheckParm(option))
            continue;
        const std::string* port = COM_ParmValue(option);
        if (!port)
            Sys_Error("NET_Init: you must specify a number after -port");
        net_defaulthostport = COM_ParseInt(*port);
        break;
    }
    net_hostport = net_defaulthostport;
}

// A driver that declines to start never enters net_drivers, so the dispatch loops and the shutdown
// pass it by.
void StartDriver(const NetDriver& driver, bool dedicated)
{
    if (!driver.Init(dedicated))
        return;
    net_drivers.push_back(&driver);
    if (net_listening)
        driver.Listen(true);
}

// The text to hand to the drivers; nothing when no host was named and none can be chosen.
std::optional<std::string> FindHost(std::string host)
{
    if (const HostCacheEntry* known = host.empty() ? nullptr : NET_FindCachedHost(host))
        return known->addressText;

    // A search on behalf of a named host runs silently; without a name the user sees it.
    slist_silent = !host.empty();
    NET_Slist_f();
    // The search advances by scheduled procedures, so this wait has to run them itself.
    while (slist_inprogress)
        NET_Poll();

    if (host.empty()) {
        // Zero servers or several leave no clear choice, so the connect gives up.
        if (net_hostcache.size() != 1)
            return std::nullopt;
        const HostCacheEntry& only = net_hostcache.front();
        host = only.addressText;
        Con_Printf("Connecting to...\n%s @ %s\n\n", only.name.c_str(), host.c_str());
    }
    const HostCacheEntry* found = NET_FindCachedHost(host);
    // A name that the search did not find goes to the drivers unchanged, since it may be an
    // address.
    return found ? found->addressText : host;
}

VSocket& HandOut(VSocket& connection, const NetDriver& driver)
{
    net_activesockets.push_front(&connection);
    // Wipes the last connection's state, links included, so the fields below must be set after it.
    connection = {};
    connection.disconnected = false;
    connection.driver = &driver;
    // Starting lastMessageTime at the present gives a new connection the full timeout before its
    // first message.
    connection.connectTime = connection.lastMessageTime = net_time;
    // The record's index plus one: the first record gets 1, and 0 is left for records outside the
    // pool.
    connection.tag = static_cast<int32_t>(&connection - pool.data()) + 1;
    return connection;
}

// A null connection fails quietly; a closed one also prints the operation's name.
bool IsOpen(const VSocket* connection, const char* operation)
{
    if (connection && connection->disconnected)
        Con_Printf("%s: disconnected socket\n", operation);
    return connection && !connection->disconnected;
}

bool Send(VSocket* connection, const MessageBuffer& message, bool reliable)
{
    if (!IsOpen(connection, "NET_SendMessage"))
        return false;
    NET_UpdateTime();
    const NetDriver& driver = *connection->driver;
    const bool sent =
        (reliable ? driver.SendMessage : driver.SendUnreliableMessage)(*connection, message.data);
    if (sent && driver.remote)
        ++(reliable ? net_counters.messagesSent : net_counters.unreliableMessagesSent);
    VCR_RecordResult(VcrOp::SendMessage, *connection, sent ? 1 : -1);
    return sent;
}

// One remote client's share of NET_SendToAll.
struct Delivery {
    VSocket* connection;
    bool sent = false;
    bool acknowledged = false;
    bool lost = false;

    bool Waiting() const { return !acknowledged && !lost && !connection->disconnected; }

    // Takes one step per pass, so that one slow client does not hold up the others. Typically a
    // pass sends, later passes read while the message is in flight, and the pass that finds
    // sending allowed again marks it acknowledged.
    void Advance(const MessageBuffer& message)
    {
        if (!NET_CanSendMessage(connection)) {
            // for the acknowledgements; the messages no longer matter
            lost = NET_GetMessage(connection) == NetResult::Lost;
        } else if (sent) {
            acknowledged = true;
        } else {
            NET_SendMessage(connection, message);
            sent = true;
        }
    }
};

} // namespace

void NET_Init(int client_slots, bool dedicated)
{
    ReadPortOption();
    net_listening = dedicated || COM_CheckParm("-listen");

    // With 8 client slots, a dedicated server gets 8 records and any other process 9.
    pool.resize(client_slots + (dedicated ? 0 : 1)); // the local client holds one too
    for (VSocket& record : pool)
        net_freesockets.push_back(&record);

    Cvar_RegisterVariables(net_messagetimeout, hostname);
    for (Cvar& setting : modem_settings)
        Cvar_RegisterVariable(setting);
    NET_InitCommands(client_slots);

    // Playback takes the place of both other drivers. Otherwise loopback starts first and is
    // therefore tried first.
    if (COM_CheckParm("-playback")) {
        StartDriver(playback_driver, dedicated);
    } else {
        StartDriver(loopback_driver, dedicated);
        StartDriver(datagram_driver, dedicated);
    }
    if (!net_tcpipaddress.empty())
        Con_DPrintf("TCP/IP address %s\n", net_tcpipaddress.c_str());
}

void NET_Shutdown()
{
    // Connections close before the drivers shut down, because closing calls into the driver. Each
    // NET_Close removes the front entry, which ends the loop.
    while (!net_activesockets.empty())
        NET_Close(net_activesockets.front());
    for (const NetDriver* driver : net_drivers)
        driver->Shutdown();
    net_drivers.clear();
    VCR_Close();
}

bool NET_HasFreePlace()
{
    // Both limits matter: the pool is sized for the most players possible, while maxclients may be
    // lower at the moment.
    return !net_freesockets.empty() &&
           net_activeconnections < net_hooks.describe_server().maxclients;
}

// Takes the record that has been unused longest, so that the holder of one that timed out has
// longest to notice before the record is somebody else's.
VSocket* NET_NewVSocket(const NetDriver& driver)
{
    if (!NET_HasFreePlace())
        return nullptr;
    VSocket* connection = net_freesockets.front();
    net_freesockets.pop_front();
    return &HandOut(*connection, driver);
}

void NET_FreeVSocket(VSocket& connection)
{
    // A record freed twice would sit in the free list twice and be handed to two holders, so this
    // stops the program instead.
    if (std::erase(net_activesockets, &connection) == 0)
        Sys_Error("NET_FreeVSocket: not active\n");
    net_freesockets.push_back(&connection);
    connection.disconnected = true;
}

void NET_Close(VSocket* connection)
{
    if (!connection || connection->disconnected)
        return;
    NET_UpdateTime();
    // The driver goes first, while the record still counts as open and its link is intact.
    connection->driver->Close(*connection);
    NET_FreeVSocket(*connection);
}

VSocket* NET_Connect(std::string_view host)
{
    NET_UpdateTime();
    const bool local = EqualsNoCase(host, "local");
    const std::optional<std::string> target =
        local ? std::string(host) : FindHost(std::string(host));
    if (!target)
        return nullptr;

    for (const NetDriver* driver : net_drivers) {
        // "local" skips the search above and the remote drivers here, so it cannot reach another
        // machine.
        if (local && driver->remote)
            continue;
        if (VSocket* connection = driver->Connect(*target))
            return connection;
    }
    Con_Printf("\n");
    NET_PrintHostList();
    return nullptr;
}

VSocket* NET_CheckNewConnections()
{
    NET_UpdateTime();
    VSocket* connection = nullptr;
    for (const NetDriver* driver : net_drivers) {
        // Hands over at most one client per call. Remote drivers are asked only while listening,
        // but the local client can join at any time.
        if (!connection && (net_listening || !driver->remote))
            connection = driver->CheckNewConnections();
    }
    VCR_RecordConnect(connection);
    return connection;
}

NetResult NET_GetMessage(VSocket* connection)
{
    if (!IsOpen(connection, "NET_GetMessage"))
        return NetResult::Lost;
    NET_UpdateTime();
    const NetResult result = connection->driver->GetMessage(*connection);

    if (connection->driver->remote && result == NetResult::Nothing) {
        // Judged only when a read finds nothing, so waiting messages are delivered first. At the
        // default of 300, silence of exactly 300 seconds is still allowed. The connection is
        // closed here, and the holder learns of it from the result.
        if (net_time - connection->lastMessageTime > net_messagetimeout.value) {
            NET_Close(connection);
            return NetResult::Lost;
        }
    } else if (connection->driver->remote && result != NetResult::Lost) {
        connection->lastMessageTime = net_time;
        ++(result == NetResult::Reliable ? net_counters.messagesReceived
                                         : net_counters.unreliableMessagesReceived);
    }
    VCR_RecordMessage(*connection, result);
    return result;
}

// Unlike the sends, this prints nothing for a closed connection.
bool NET_CanSendMessage(VSocket* connection)
{
    if (!connection || connection->disconnected)
        return false;
    NET_UpdateTime();
    const bool allowed = connection->driver->CanSendMessage(*connection);
    VCR_RecordResult(VcrOp::CanSendMessage, *connection, allowed);
    return allowed;
}

bool NET_SendMessage(VSocket* connection, const MessageBuffer& message)
{
    return Send(connection, message, true);
}

bool NET_SendUnreliableMessage(VSocket* connection, const MessageBuffer& message)
{
    return Send(connection, message, false);
}

std::optional<int> NET_MaxUnreliableMessageSize(const VSocket* connection)
{
    if (!IsOpen(connection, "NET_MaxUnreliableMessageSize"))
        return std::nullopt;
    return connection->driver->MaxUnreliableMessageSize();
}

int NET_SendToAll(const MessageBuffer& message, std::span<VSocket* const> clients)
{
    std::vector<Delivery> deliveries;
    for (VSocket* connection : clients) {
        // Null entries take the other branch, where the send fails quietly, and they are not part
        // of the returned count.
        if (connection && connection->driver->remote)
            deliveries.push_back({connection});
        else
            NET_SendMessage(connection, message); // the local client reads only after we return
    }

    const double deadline = NET_UpdateTime() + SEND_TO_ALL_SECONDS;
    // The clock has to be refreshed on each pass or the deadline would never come. If the wait
    // starts at 100, no new pass begins once the time is beyond 105.
    while (std::ranges::any_of(deliveries, &Delivery::Waiting) && NET_UpdateTime() <= deadline) {
        for (Delivery& delivery : deliveries) {
            if (delivery.Waiting())
                delivery.Advance(message);
        }
    }
    // Counts remote clients that were lost, closed or still silent at the deadline; local ones
    // never enter the list.
    return static_cast<int>(std::ranges::count(deliveries, false, &Delivery::acknowledged));
}
