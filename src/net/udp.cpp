// The UDP driver. Searches are broadcast from one IPv4 control socket; every other socket is
// dual-stack IPv6, on which IPv4 peers appear with mapped addresses.
#include "core/arguments.h"
#include "core/console.h"
#include "core/error.h"
#include "net/address.h"
#include "net/lan.h"
#include "net/net.h"
#include "net/search.h"

#include <algorithm>
#include <utility>

namespace {

// The largest IPv4 packet of 65535 bytes, less 20 for the IP header and 8 for the UDP header.
constexpr int MAX_UDP_PAYLOAD = 65507;
constexpr size_t OWN_ADDRESS_LENGTH = 63; // the most of the -ip option that is shown

// A join waits this long at most for the server's name; then the text of its address serves.
constexpr double NAME_LOOKUP_SECONDS = 1;

// Start-up, listening and searches wait this long at most for the machine's own address, whose
// lookup may hang on a name server that never answers.
constexpr double LOCAL_LOOKUP_SECONDS = 1;

constexpr HostAddress ANY_IPV4 = MappedHost({0, 0, 0, 0});
constexpr HostAddress LOOPBACK_IPV4 = MappedHost({127, 0, 0, 1});
constexpr HostAddress BROADCAST_IPV4 = MappedHost({255, 255, 255, 255});
constexpr HostAddress ANY_IPV6{};
constexpr HostAddress LOOPBACK_IPV6{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};

// The driver's whole state. A socket member is None while that role is unfilled, and local_host
// stays empty until the -ip option or a lookup supplies an address.
struct {
    Socket control_socket = Socket::None;
    Socket accept_socket = Socket::None;
    Socket broadcast_socket = Socket::None; // the one that has been allowed to
    NetAddress broadcast_address;           // keeps the port that the driver started with
    std::optional<HostAddress> local_host;
} udp;

// The first IPv4 address that a lookup of the machine's name found becomes the local address.
void UseLocalAddress(const std::optional<std::vector<NetAddress>>& found)
{
    // No answer is treated like an empty list. If no IPv4 address turns up, local_host stays
    // empty, and the next call that needs it tries again.
    for (const NetAddress& address : found.value_or(std::vector<NetAddress>{})) {
        if (address.family == AddressFamily::IPv4) {
            udp.local_host = address.host;
            net_tcpipaddress = NET_DottedText(address.host);
            return;
        }
    }
}

// Known once a lookup of the machine's name finds an IPv4 address.
void WINS_GetLocalAddress()
{
    if (!udp.local_host)
        UseLocalAddress(Sys_MachineAddresses(LOCAL_LOOKUP_SECONDS));
}

// The local address, as it stands once a lookup that answered after its wait has been taken.
const std::optional<HostAddress>& LocalHost()
{
    // This asks only for a late answer and gives no waiting time, unlike WINS_GetLocalAddress.
    if (!udp.local_host)
        UseLocalAddress(Sys_LateMachineAddresses());
    return udp.local_host;
}

void NameHostAfter(const std::string& machine)
{
    const bool numeric = machine.find_first_not_of("0123456789.") == machine.npos;
    Cvar_Set(hostname.name,
             numeric ? machine : machine.substr(0, std::min(machine.find('.'), HOST_NAME_LENGTH)));
}

void UseAddressOption()
{
    const std::string* text = COM_ParmValue("-ip");
    if (!text)
        Sys_Error("NET_Init: you must specify an IP address after -ip");
    udp.local_host = Sys_ParseHost(*text);
    if (!udp.local_host)
        Sys_Error("%s is not a valid IP address", text->c_str());
    // The text is shown as the user typed it, not as it was parsed, and also becomes the host name
    // in place of the machine's.
    net_tcpipaddress = text->substr(0, OWN_ADDRESS_LENGTH);
    Cvar_Set(hostname.name, net_tcpipaddress);
}

// Port 0 lets the system pick a free port. A socket that can't be opened comes back as None for
// the caller to handle, whereas a failed bind goes to Sys_Error.
Socket OpenBoundSocket(AddressFamily family, int port)
{
    const NetAddress address{family, family == AddressFamily::IPv4 ? ANY_IPV4 : ANY_IPV6,
                             static_cast<uint16_t>(port)};
    const Socket socket = Sys_OpenSocket(family);
    if (socket != Socket::None && !Sys_BindSocket(socket, address)) {
        Sys_CloseSocket(socket);
        Sys_Error("Unable to bind to %s", WINS_AddressToText(address).c_str());
    }
    return socket;
}

Socket WINS_OpenSocket()
{
    return OpenBoundSocket(AddressFamily::IPv6, 0);
}

void WINS_CloseSocket(Socket socket)
{
    // Gives up the broadcasting role before the handle dies. Otherwise WINS_Broadcast would refuse
    // the next socket, or take a reused handle for one that already has permission.
    if (socket == udp.broadcast_socket)
        udp.broadcast_socket = Socket::None;
    Sys_CloseSocket(socket);
}

bool OpenControlSocket()
{
    const std::optional<std::string> machine = Sys_MachineName();
    if (!machine) {
        Con_DPrintf("Winsock TCP/IP Initialization failed.\n");
        return false;
    }
    // A host name that differs from its default was chosen by someone and is left alone.
    if (hostname.string == hostname.defaultString)
        NameHostAfter(*machine);
    // This must come before the lookup: once the option has set local_host, WINS_GetLocalAddress
    // has nothing left to do and start-up doesn't wait for it.
    if (COM_CheckParm("-ip"))
        UseAddressOption();
    WINS_GetLocalAddress();

    udp.control_socket = OpenBoundSocket(AddressFamily::IPv4, 0);
    if (udp.control_socket == Socket::None)
        Con_Printf("WINS_Init: Unable to open control socket\n");
    return udp.control_socket != Socket::None;
}

Socket WINS_Init()
{
    if (COM_CheckParm("-noudp"))
        return Socket::None;
    if (!Sys_StartSockets()) {
        Con_SafePrintf("Winsock initialization failed.\n");
        return Socket::None;
    }
    if (!OpenControlSocket()) {
        // Balances Sys_StartSockets, because the driver counts as absent once None is returned.
        Sys_StopSockets();
        return Socket::None;
    }
    udp.broadcast_address = {AddressFamily::IPv4, BROADCAST_IPV4,
                             static_cast<uint16_t>(net_hostport)};
    Con_Printf("Winsock TCP/IP Initialized\n");
    return udp.control_socket;
}

void WINS_Listen(bool on)
{
    // Nothing to do if the wanted state is the present one, so repeated calls neither open a
    // second socket nor close one twice.
    if (on == (udp.accept_socket != Socket::None))
        return;
    if (!on) {
        WINS_CloseSocket(std::exchange(udp.accept_socket, Socket::None));
        return;
    }
    WINS_GetLocalAddress();
    udp.accept_socket = OpenBoundSocket(AddressFamily::IPv6, net_hostport);
    if (udp.accept_socket == Socket::None)
        Sys_Error("WINS_Listen: Unable to open accept socket\n");
}

void WINS_Shutdown()
{
    // Both sockets are closed before the socket library is stopped, as closing them still needs
    // it.
    WINS_Listen(false);
    WINS_CloseSocket(std::exchange(udp.control_socket, Socket::None));
    Sys_StopSockets();
}

Socket WINS_CheckNewConnections()
{
    // No look is taken at whether anything has arrived; the result is None while the driver isn't
    // listening.
    return udp.accept_socket;
}

Transfer WINS_Read(Socket socket, Datagram& datagram)
{
    // Static, to keep 64 KB off the stack. The bytes are copied out before the return, so the next
    // read may overwrite the buffer.
    static std::array<uint8_t, UINT16_MAX> room; // for any datagram of either family
    for (;;) {
        // Set to the full buffer on each turn, since the receive call narrows the span to what
        // arrived.
        std::span<uint8_t> received = room;
        const Transfer result = Sys_ReceiveFrom(socket, received, datagram.sender);
        if (result != Transfer::Done)
            return result;
        // An empty datagram is dropped and the next one is read, so Done always comes with at
        // least one byte.
        if (!received.empty()) {
            datagram.bytes.assign(received.begin(), received.end());
            return result;
        }
    }
}

bool WINS_Write(Socket socket, ByteSpan bytes, const NetAddress& to)
{
    // Any result but Failed counts as success, not only Done.
    return Sys_SendTo(socket, bytes, to) != Transfer::Failed;
}

bool WINS_Broadcast(Socket socket, ByteSpan bytes)
{
    // The first socket to broadcast claims the role and is given permission once. Another may take
    // over only after WINS_CloseSocket has released the first.
    if (socket != udp.broadcast_socket) {
        if (udp.broadcast_socket != Socket::None)
            Sys_Error("Attempted to use multiple broadcasts sockets\n");
        WINS_GetLocalAddress();
        if (!Sys_AllowBroadcast(socket)) {
            Con_Printf("Unable to make socket broadcast capable\n");
            return false;
        }
        udp.broadcast_socket = socket;
    }
    return WINS_Write(socket, bytes, udp.broadcast_address);
}

NetAddress WINS_GetSocketAddress(Socket socket)
{
    NetAddress address = Sys_SocketAddress(socket).value_or(NetAddress{});
    const HostAddress local = LocalHost().value_or(ANY_IPV6);
    // A socket bound to no particular address reports the wildcard, which is of no use to a peer,
    // so the machine's own address replaces it, as it does loopback. The port is left as it is.
    if (address.family == AddressFamily::IPv4) {
        if (address.host == ANY_IPV4 || address.host == LOOPBACK_IPV4)
            address.host = MappedHost(IPv4Part(local));
    } else if (address.host == ANY_IPV6 || address.host == LOOPBACK_IPV6) {
        address.host = local;
    }
    return address;
}

std::string WINS_GetNameOfAddress(const NetAddress& address)
{
    return Sys_HostNameOf(address, NAME_LOOKUP_SECONDS).value_or(WINS_AddressToText(address));
}

std::optional<NetAddress> WINS_ResolveHostName(const std::string& text, Lookup lookup)
{
    // A partial address is completed from the local one and net_hostport, without a name lookup.
    if (NET_IsPartialAddress(text))
        return WINS_CompletePartialAddress(text, LocalHost().value_or(ANY_IPV6), net_hostport);

    const std::vector<NetAddress> found = Sys_ResolveHost(text, lookup);
    if (found.empty())
        return std::nullopt;
    // The first IPv6 result is preferred; failing that, the first result of all is used.
    const auto ipv6 = std::ranges::find(found, AddressFamily::IPv6, &NetAddress::family);
    NetAddress address = ipv6 != found.end() ? *ipv6 : found.front();
    // Sockets for play are IPv6. An IPv4 host is already held in its mapped form, so changing the
    // family is enough to make it reachable from them.
    address.family = AddressFamily::IPv6;
    address.port = static_cast<uint16_t>(net_hostport);
    return address;
}

} // namespace

std::string NET_LocalAddressText()
{
    // Called for its side effect: an address that was found late is stored in net_tcpipaddress
    // before the text is returned.
    LocalHost();
    return net_tcpipaddress;
}

// Designated initialisers must follow the order in which NetLanDriver declares its members.
const NetLanDriver udp_driver{
    .Init = WINS_Init,
    .Shutdown = WINS_Shutdown,
    .Listen = WINS_Listen,
    .CheckNewConnections = WINS_CheckNewConnections,
    .OpenSocket = WINS_OpenSocket,
    .CloseSocket = WINS_CloseSocket,
    .Read = WINS_Read,
    .Write = WINS_Write,
    .Broadcast = WINS_Broadcast,
    .GetSocketAddress = WINS_GetSocketAddress,
    .GetNameOfAddress = WINS_GetNameOfAddress,
    .ResolveName = WINS_ResolveHostName,
    .maxMessageSize = MAX_UDP_PAYLOAD,
};
