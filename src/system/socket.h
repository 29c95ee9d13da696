// The operating system's UDP sockets and name lookup. Every socket is non-blocking.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

enum class AddressFamily { IPv4, IPv6 };

// Sixteen bytes in network order. An IPv4 host is always held in its mapped form, ::ffff:a.b.c.d.
using HostAddress = std::array<uint8_t, 16>;
using IPv4Bytes = std::array<uint8_t, 4>;

constexpr HostAddress MappedHost(IPv4Bytes ip)
{
    return {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, ip[0], ip[1], ip[2], ip[3]};
}

constexpr IPv4Bytes IPv4Part(const HostAddress& host)
{
    return {host[12], host[13], host[14], host[15]};
}

constexpr bool IsMapped(const HostAddress& host)
{
    return host == MappedHost(IPv4Part(host));
}

struct NetAddress {
    AddressFamily family = AddressFamily::IPv6; // of the sockets that can use it
    HostAddress host{};
    uint16_t port = 0;
    uint32_t scope = 0; // the interface of a link-local host
};

enum class Socket : intptr_t { None = -1 };

// Calls pair up; sockets work in between.
bool Sys_StartSockets();
void Sys_StopSockets();

// An IPv6 socket is dual-stack: it reaches IPv4 hosts through their mapped addresses.
Socket Sys_OpenSocket(AddressFamily family);
void Sys_CloseSocket(Socket socket);
bool Sys_BindSocket(Socket socket, const NetAddress& address);
bool Sys_AllowBroadcast(Socket socket);
std::optional<NetAddress> Sys_SocketAddress(Socket socket);

enum class Transfer {
    Done,
    NotNow, // nothing waits, there is no room, or the network reported a passing trouble
    Failed,
};

Transfer Sys_SendTo(Socket socket, std::span<const uint8_t> datagram, const NetAddress& to);

// Takes one datagram, which may be empty, and shrinks `buffer` to it.
Transfer Sys_ReceiveFrom(Socket socket, std::span<uint8_t>& buffer, NetAddress& from);

enum class Lookup {
    Literal, // only the text of an address; never waits
    Names,   // may wait for a name server
};

// A host's addresses in the system's order, with port 0.
std::vector<NetAddress> Sys_ResolveHost(const std::string& name, Lookup lookup);

// Strict: four dotted numbers, or an IPv6 address without a scope.
std::optional<HostAddress> Sys_ParseHost(const std::string& text);

// The host's name from a reverse lookup, if one comes within that many seconds. A slower lookup
// goes on by itself, and its answer is dropped.
std::optional<std::string> Sys_HostNameOf(const NetAddress& address, double wait_seconds);

std::optional<std::string> Sys_MachineName();

// The machine's own addresses, from a lookup of its name that runs apart from the caller, since a
// name server may take many seconds or never answer. A call waits until `wait_seconds` after the
// lookup began at most. The lookup goes on after a call that it outlasts and no second one starts
// meanwhile: the first call after its answer has come takes that, and the next looks again.
std::optional<std::vector<NetAddress>> Sys_MachineAddresses(double wait_seconds);

// The answer of the lookup that a call above left running, once it has come, taken as that call
// would take it. Never waits, and never starts a lookup.
std::optional<std::vector<NetAddress>> Sys_LateMachineAddresses();
