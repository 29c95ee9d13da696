// The simulated network, and a client on it.
#include "simulation/lan.h"

#include "net/address.h"
#include "net/control.h"
#include "simulation/clock.h"

#include <map>
#include <random>
#include <utility>

namespace {

// Carries datagrams between sockets in memory, behind the same driver interface the engine uses
// for its network. All sockets share one table of endpoints: Write and Broadcast pick the
// receivers, Carry loses, doubles or delays the datagram as sim_link says and files it under its
// arrival time, and Read hands it out once sim_clock has got there. SimulatedClient runs its
// handshake through the installed driver.
constexpr int MAX_PAYLOAD = 65507;
constexpr double REQUEST_INTERVAL = 2.5;

struct Endpoint {
    NetAddress address;
    std::multimap<double, Datagram> arrivals; // by time
};

std::mt19937 generator;
std::map<Socket, Endpoint> endpoints;
int sockets_opened = 0;
Socket control_socket = Socket::None;
Socket accept_socket = Socket::None;

// The standard distributions differ between libraries, which would change what a seed means.
double Uniform()
{
    // The result is at least 0 and always below 1, so a chance of 0 never happens and a chance of
    // 1 always does.
    return static_cast<double>(generator()) / (std::mt19937::max() + 1.0);
}

void Carry(Socket from, ByteSpan bytes, Endpoint& to)
{
    // The chance is drawn before `lose` is asked, so choosing datagrams to lose does not use up
    // fewer random numbers for the loss itself.
    if (bytes.empty() || Uniform() < sim_link.loss || (sim_link.lose && sim_link.lose(bytes)))
        return;
    const Datagram datagram{{bytes.begin(), bytes.end()}, endpoints.at(from).address};
    // Each copy draws its own jitter, so a duplicate can arrive later than datagrams sent after
    // it. Without jitter the order is kept, as a multimap keeps equal keys in order of insertion.
    for (int copies = Uniform() < sim_link.duplicates ? 2 : 1; copies > 0; --copies)
        to.arrivals.emplace(sim_clock.now + sim_link.latency + Uniform() * sim_link.jitter,
                            datagram);
}

Socket OpenEngineSocket()
{
    return Sim_OpenSocket(SIM_ENGINE_HOST);
}

void CloseSocket(Socket socket)
{
    endpoints.erase(socket);
}

void Listen(bool on)
{
    // The old socket is closed in either case, so turning listening on twice leaves one accept
    // socket.
    CloseSocket(std::exchange(accept_socket, Socket::None));
    if (on)
        accept_socket = Sim_OpenSocket(SIM_ENGINE_HOST, net_hostport);
}

void Shutdown()
{
    Listen(false);
    CloseSocket(control_socket);
}

Transfer Read(Socket socket, Datagram& datagram)
{
    if (!endpoints.contains(socket))
        return Transfer::Failed;
    auto& arrivals = endpoints[socket].arrivals;
    // Arrivals are sorted by time, so if the first is not due, none is.
    if (arrivals.empty() || arrivals.begin()->first > sim_clock.now)
        return Transfer::NotNow;
    datagram = std::move(arrivals.extract(arrivals.begin()).mapped());
    return Transfer::Done;
}

bool Write(Socket socket, ByteSpan bytes, const NetAddress& to)
{
    if (!endpoints.contains(socket) || bytes.size() > MAX_PAYLOAD)
        return false;
    for (auto& [other, endpoint] : endpoints) {
        // With nobody at the address the bytes vanish and Write still reports success, as UDP
        // would.
        if (WINS_CompareAddresses(endpoint.address, to) == AddressMatch::Same)
            Carry(socket, bytes, endpoint);
    }
    return true;
}

bool Broadcast(Socket socket, ByteSpan bytes)
{
    for (auto& [other, endpoint] : endpoints) {
        if (endpoint.address.port == net_hostport)
            Carry(socket, bytes, endpoint);
    }
    return true;
}

std::optional<NetAddress> ResolveName(const std::string& text, Lookup /*lookup*/)
{
    if (text.empty())
        return std::nullopt;
    return WINS_CompletePartialAddress(text, Sim_Address(SIM_ENGINE_HOST, 0).host, net_hostport);
}

const NetLanDriver simulated_driver{
    .Init = [] { return control_socket = OpenEngineSocket(); },
    .Shutdown = Shutdown,
    .Listen = Listen,
    .CheckNewConnections = [] { return accept_socket; },
    .OpenSocket = OpenEngineSocket,
    .CloseSocket = CloseSocket,
    .Read = Read,
    .Write = Write,
    .Broadcast = Broadcast,
    .GetSocketAddress = [](Socket socket) { return endpoints.at(socket).address; },
    .GetNameOfAddress = WINS_AddressToText,
    .ResolveName = ResolveName,
    .maxMessageSize = MAX_PAYLOAD,
};

} // namespace

void Sim_InstallLan(unsigned seed)
{
    generator.seed(seed);
    net_landriver = &simulated_driver;
}

NetAddress Sim_Address(uint8_t host, int port)
{
    return {.host = MappedHost({10, 0, 0, host}), .port = static_cast<uint16_t>(port)};
}

Socket Sim_OpenSocket(uint8_t host, int port)
{
    constexpr int FIRST_FREE_PORT = 40000;
    const auto socket = static_cast<Socket>(++sockets_opened);
    // The counter has already gone up, so the first free port is 40001. It never goes down, so
    // free ports are not used again after a close.
    endpoints[socket].address = Sim_Address(host, port ? port : FIRST_FREE_PORT + sockets_opened);
    return socket;
}

int Sim_OpenSocketCount()
{
    return static_cast<int>(endpoints.size());
}

SimulatedClient::SimulatedClient(uint8_t host)
    : SimulatedClient(Sim_OpenSocket(host), Sim_Address(SIM_ENGINE_HOST, net_hostport))
{
}

SimulatedClient::SimulatedClient(Socket socket, const NetAddress& server)
{
    connection.datagram.socket = socket;
    connection.datagram.addr = server;
}

bool SimulatedClient::Connect()
{
    Datagram datagram;
    // The loop ends with the accept. Reading on would swallow the first messages of the game,
    // which arrive on the same socket.
    while (connection.disconnected &&
           net_landriver->Read(connection.datagram.socket, datagram) == Transfer::Done) {
        if (Datagram_OpenControlPacket(datagram) == CTRL_REP_ACCEPT) {
            // The accept names the port for the rest of the connection; until then requests go to
            // the server's public one.
            connection.datagram.addr.port = static_cast<uint16_t>(MSG_ReadLong());
            connection.disconnected = false;
        }
    }
    // next_request_ starts at 0, so the first call asks at once. Later calls repeat the request
    // every 2.5 seconds, since either the request or its answer may be lost.
    if (connection.disconnected && sim_clock.now >= next_request_) {
        ControlPacket(CTRL_REQ_CONNECT)
            .String(CTRL_GAME_NAME)
            .Byte(CTRL_PROTOCOL_VERSION)
            .SendTo(connection.datagram.socket, connection.datagram.addr);
        next_request_ = sim_clock.now + REQUEST_INTERVAL;
    }
    return !connection.disconnected;
}
