// The socket calls that read the same on every platform. The few that do not are in each platform's
// native_socket files.
#include "system/socket.h"

#include "native_socket.h"

#include <bit>
#include <chrono>
#include <cstring>
#include <future>
#include <system_error>
#include <thread>

namespace {

NativeSocket Native(Socket socket)
{
    return static_cast<NativeSocket>(socket);
}

// An address as the system lays it out. As constructed, it has room to receive either family.
struct NativeAddress {
    union {
        sockaddr_in6 ipv6{};
        sockaddr_in ipv4;
        sockaddr any;
    };
    socklen_t length = sizeof ipv6;
};

NativeAddress ToNative(const NetAddress& address)
{
    NativeAddress native;
    if (address.family == AddressFamily::IPv4) {
        native.length = sizeof native.ipv4;
        native.ipv4 = {};
        native.ipv4.sin_family = AF_INET;
        native.ipv4.sin_port = htons(address.port);
        native.ipv4.sin_addr = std::bit_cast<in_addr>(IPv4Part(address.host));
    } else {
        native.ipv6.sin6_family = AF_INET6;
        native.ipv6.sin6_port = htons(address.port);
        native.ipv6.sin6_addr = std::bit_cast<in6_addr>(address.host);
        native.ipv6.sin6_scope_id = address.scope;
    }
    return native;
}

NetAddress FromNative(const NativeAddress& native)
{
    if (native.any.sa_family == AF_INET) {
        return {AddressFamily::IPv4, MappedHost(std::bit_cast<IPv4Bytes>(native.ipv4.sin_addr)),
                ntohs(native.ipv4.sin_port)};
    }
    return {AddressFamily::IPv6, std::bit_cast<HostAddress>(native.ipv6.sin6_addr),
            ntohs(native.ipv6.sin6_port), static_cast<uint32_t>(native.ipv6.sin6_scope_id)};
}

// Waits as long as the name servers take.
std::optional<std::string> ReverseLookup(const NativeAddress& native)
{
    char name[NI_MAXHOST];
    if (getnameinfo(&native.any, native.length, name, sizeof name, nullptr, 0, NI_NAMEREQD) != 0)
        return std::nullopt;
    return name;
}

bool SetOption(Socket socket, int level, int option, int value)
{
    return setsockopt(Native(socket), level, option, reinterpret_cast<const char*>(&value),
                      sizeof value) == 0;
}

} // namespace

Socket Sys_OpenSocket(AddressFamily family)
{
    const bool ipv6 = family == AddressFamily::IPv6;
    const auto socket = static_cast<Socket>(::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_DGRAM, 0));
    if (socket == Socket::None)
        return Socket::None;
    if (!MakeNonBlocking(Native(socket)) ||
        (ipv6 && !SetOption(socket, IPPROTO_IPV6, IPV6_V6ONLY, 0))) {
        Sys_CloseSocket(socket);
        return Socket::None;
    }
    return socket;
}

bool Sys_BindSocket(Socket socket, const NetAddress& address)
{
    const NativeAddress native = ToNative(address);
    return bind(Native(socket), &native.any, native.length) == 0;
}

bool Sys_AllowBroadcast(Socket socket)
{
    return SetOption(socket, SOL_SOCKET, SO_BROADCAST, 1);
}

std::optional<NetAddress> Sys_SocketAddress(Socket socket)
{
    NativeAddress native;
    if (getsockname(Native(socket), &native.any, &native.length) != 0)
        return std::nullopt;
    return FromNative(native);
}

Transfer Sys_SendTo(Socket socket, std::span<const uint8_t> datagram, const NetAddress& to)
{
    const NativeAddress native = ToNative(to);
    if (sendto(Native(socket), reinterpret_cast<const char*>(datagram.data()),
               static_cast<int>(datagram.size()), 0, &native.any, native.length) >= 0)
        return Transfer::Done;
    return LastCallWouldBlock() ? Transfer::NotNow : Transfer::Failed;
}

Transfer Sys_ReceiveFrom(Socket socket, std::span<uint8_t>& buffer, NetAddress& from)
{
    NativeAddress native;
    const auto size = recvfrom(Native(socket), reinterpret_cast<char*>(buffer.data()),
                               static_cast<int>(buffer.size()), 0, &native.any, &native.length);
    if (size < 0) // most errors are other hosts' complaints about earlier datagrams
        return LastCallHadNoSocket() ? Transfer::Failed : Transfer::NotNow;
    buffer = buffer.first(size);
    from = FromNative(native);
    return Transfer::Done;
}

std::vector<NetAddress> Sys_ResolveHost(const std::string& name, Lookup lookup)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_flags = lookup == Lookup::Literal ? AI_NUMERICHOST : 0;
    addrinfo* list = nullptr;
    if (name.empty() || getaddrinfo(name.c_str(), "0", &hints, &list) != 0)
        return {};

    std::vector<NetAddress> found;
    for (const addrinfo* entry = list; entry; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET || entry->ai_family == AF_INET6) {
            NativeAddress native;
            std::memcpy(&native.ipv6, entry->ai_addr, entry->ai_addrlen);
            found.push_back(FromNative(native));
        }
    }
    freeaddrinfo(list);
    return found;
}

std::optional<HostAddress> Sys_ParseHost(const std::string& text)
{
    if (HostAddress host; inet_pton(AF_INET6, text.c_str(), host.data()) == 1)
        return host;
    if (IPv4Bytes ip; inet_pton(AF_INET, text.c_str(), ip.data()) == 1)
        return MappedHost(ip);
    return std::nullopt;
}

std::optional<std::string> Sys_HostNameOf(const NetAddress& address, double wait_seconds)
{
    // The lookup owns its copy of the address and its half of the answer, since it may outlive
    // this call by as long as the name servers take.
    std::promise<std::optional<std::string>> promise;
    std::future<std::optional<std::string>> answer = promise.get_future();
    try {
        std::thread([native = ToNative(address), promise = std::move(promise)]() mutable {
            promise.set_value(ReverseLookup(native));
        }).detach();
    } catch (const std::system_error&) { // no thread to be had: no name
        return std::nullopt;
    }
    if (answer.wait_for(std::chrono::duration<double>(wait_seconds)) != std::future_status::ready)
        return std::nullopt;
    return answer.get();
}

std::optional<std::string> Sys_MachineName()
{
    char name[257]{}; // the last byte stays zero
    if (gethostname(name, sizeof name - 1) != 0)
        return std::nullopt;
    return name;
}
