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
#include <type_traits>

namespace {

// Carries out the socket interface with the system's calls, translating addresses on the way.
// Binding, sending and reverse lookups go through ToNative; receiving, resolving and reading a
// socket's own address go through FromNative. Lookups that may take long run through RunApart on
// detached threads and answer through futures. The lookup of the machine's own name keeps its
// future in machine_lookup from call to call, with no lock, so the two functions that use it must
// not run at the same time.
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
    // getsockname and recvfrom read this as the room available and overwrite it with the size
    // used, so it starts at the larger of the two layouts.
    socklen_t length = sizeof ipv6;
};

NativeAddress ToNative(const NetAddress& address)
{
    NativeAddress native;
    if (address.family == AddressFamily::IPv4) {
        native.length = sizeof native.ipv4;
        // Assigning the whole structure makes it the union's active member and clears its padding.
        native.ipv4 = {};
        native.ipv4.sin_family = AF_INET;
        native.ipv4.sin_port = htons(address.port);
        // Host bytes are already in network order, so they are copied as they stand; only the port
        // needs swapping.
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
    // The family lies at the same place in both layouts, so it can be read before knowing which
    // one the system filled in.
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
    // NI_NAMEREQD makes a host without a name fail here; otherwise the address would come back as
    // text in place of a name.
    if (getnameinfo(&native.any, native.length, name, sizeof name, nullptr, 0, NI_NAMEREQD) != 0)
        return std::nullopt;
    return name;
}

// Runs the work on a thread of its own, which owns everything that it touches, since it may outlive
// the caller's interest by as long as the name servers take. The thread holds the sockets up for
// itself: stopped meanwhile, they stay up until it returns, or until the process ends if it never
// does. Invalid when no thread is to be had.
template <typename Work>
std::future<std::invoke_result_t<Work>> RunApart(Work work)
{
    std::promise<std::invoke_result_t<Work>> promise;
    // The future has to be taken before the promise moves into the thread.
    std::future answer = promise.get_future();
    // The start is counted here, not on the new thread, so that the caller cannot stop the sockets
    // before the thread gets to run.
    if (!Sys_StartSockets())
        return {};
    try {
        // The lambda is mutable because set_value changes the promise that it owns.
        std::thread([work = std::move(work), promise = std::move(promise)]() mutable {
            promise.set_value(work());
            Sys_StopSockets();
        }).detach();
    } catch (const std::system_error&) {
        // No thread came to be, so nothing else would pair up with the start above.
        Sys_StopSockets();
        return {};
    }
    // A future that comes from a promise does not block when destroyed, as one from std::async
    // would, so a caller can drop it while the work goes on.
    return answer;
}

// The lookup of the machine's own name, while it runs.
struct {
    // Valid from the start of a lookup until its answer is taken, which is how callers tell
    // whether one is outstanding.
    std::future<std::vector<NetAddress>> answer;
    std::chrono::steady_clock::time_point deadline; // no caller waits longer
} machine_lookup;

bool SetOption(Socket socket, int level, int option, int value)
{
    // The cast is for Winsock, which takes a char pointer where POSIX takes a void pointer.
    return setsockopt(Native(socket), level, option, reinterpret_cast<const char*>(&value),
                      sizeof value) == 0;
}

} // namespace

Socket Sys_OpenSocket(AddressFamily family)
{
    const bool ipv6 = family == AddressFamily::IPv6;
    const auto socket = static_cast<Socket>(::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_DGRAM, 0));
    // Both systems' failure value, -1 on POSIX and INVALID_SOCKET on Windows, converts to
    // Socket::None.
    if (socket == Socket::None)
        return Socket::None;
    // The default of IPV6_V6ONLY differs between systems, and it has to be set before the socket
    // is bound.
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
    // An empty datagram sends 0 bytes, which is a success, so only negative results are errors.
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
    // `buffer` and `from` change only when a datagram was taken, so after any other result the
    // caller's span still has its full size.
    buffer = buffer.first(size);
    from = FromNative(native);
    return Transfer::Done;
}

std::vector<NetAddress> Sys_ResolveHost(const std::string& name, Lookup lookup)
{
    addrinfo hints{};
    // Without a socket type, the list could repeat each address for every type.
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_flags = lookup == Lookup::Literal ? AI_NUMERICHOST : 0;
    addrinfo* list = nullptr;
    // The service "0" gives the entries port 0. On failure there is no list to free.
    if (name.empty() || getaddrinfo(name.c_str(), "0", &hints, &list) != 0)
        return {};

    std::vector<NetAddress> found;
    for (const addrinfo* entry = list; entry; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET || entry->ai_family == AF_INET6) {
            NativeAddress native;
            // The family check above ensures that the address fits, since ipv6 is the larger
            // layout.
            std::memcpy(&native.ipv6, entry->ai_addr, entry->ai_addrlen);
            found.push_back(FromNative(native));
        }
    }
    freeaddrinfo(list);
    return found;
}

std::optional<HostAddress> Sys_ParseHost(const std::string& text)
{
    // Either form yields sixteen bytes, so a dotted IPv4 address and its mapped IPv6 spelling give
    // equal hosts.
    if (HostAddress host; inet_pton(AF_INET6, text.c_str(), host.data()) == 1)
        return host;
    if (IPv4Bytes ip; inet_pton(AF_INET, text.c_str(), ip.data()) == 1)
        return MappedHost(ip);
    return std::nullopt;
}

std::optional<std::string> Sys_HostNameOf(const NetAddress& address, double wait_seconds)
{
    // The address is converted and copied into the work, so the thread never touches the caller's
    // `address`.
    std::future answer = RunApart([native = ToNative(address)] { return ReverseLookup(native); });
    if (!answer.valid() ||
        answer.wait_for(std::chrono::duration<double>(wait_seconds)) != std::future_status::ready)
        return std::nullopt;
    return answer.get();
}

std::optional<std::string> Sys_MachineName()
{
    char name[257]{}; // the last byte stays zero
    // A name that is too long may be cut without a terminator, so the call is not told of the last
    // byte.
    if (gethostname(name, sizeof name - 1) != 0)
        return std::nullopt;
    return name;
}

std::optional<std::vector<NetAddress>> Sys_MachineAddresses(double wait_seconds)
{
    auto& [answer, deadline] = machine_lookup;
    // An outstanding lookup is joined, not repeated; only when there is none does a new one start.
    if (!answer.valid()) {
        const std::optional<std::string> name = Sys_MachineName();
        if (!name)
            return std::nullopt;
        answer = RunApart([name = *name] { return Sys_ResolveHost(name, Lookup::Names); });
        // Set once for each lookup, not for each call. With wait_seconds of 2, a call made 1.5
        // seconds after the start waits 0.5 seconds at most, and one made after 3 seconds only
        // checks.
        deadline = std::chrono::steady_clock::now() +
                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                       std::chrono::duration<double>(wait_seconds));
    }
    if (!answer.valid() || answer.wait_until(deadline) != std::future_status::ready)
        return std::nullopt;
    // get() leaves the future invalid, which lets the next call start afresh. An empty list means
    // that the lookup ended without addresses; nothing means that it has not ended or could not
    // start.
    return answer.get();
}

std::optional<std::vector<NetAddress>> Sys_LateMachineAddresses()
{
    std::future<std::vector<NetAddress>>& answer = machine_lookup.answer;
    // A wait of zero seconds only asks whether the answer is there.
    if (!answer.valid() || answer.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return std::nullopt;
    return answer.get();
}
