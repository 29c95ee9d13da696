// A seeded in-process network on the simulated clock, as bad as a test wants it.
#pragma once

#include "net/lan.h"
#include "net/net.h"

#include <functional>

struct LinkQuality {
    double loss = 0; // chances, for each datagram
    double duplicates = 0;
    double latency = 0;                 // seconds, one way
    double jitter = 0;                  // up to this much is added, which reorders
    std::function<bool(ByteSpan)> lose; // chosen datagrams, lost
};

inline LinkQuality sim_link;

// Puts the simulation in place of UDP. Call it before NET_Init.
void Sim_InstallLan(unsigned seed);

// Hosts are 10.0.0.n. The engine is the first.
constexpr uint8_t SIM_ENGINE_HOST = 1;
NetAddress Sim_Address(uint8_t host, int port);

// A socket of another machine, to be used through net_landriver. Port 0 is any free one.
Socket Sim_OpenSocket(uint8_t host, int port = 0);
int Sim_OpenSocketCount();

// Another machine's connection to the engine's server. It never waits, so ticks can drive it.
class SimulatedClient {
public:
    explicit SimulatedClient(uint8_t host);
    SimulatedClient(Socket socket, const NetAddress& server); // on any network, the real one too

    // Moves the handshake on, asking as often as the engine would. Once it returns true,
    // `connection` works with the functions of net/datagram.h. Those read net_time, which
    // NET_UpdateTime refreshes.
    bool Connect();

    VSocket connection;

private:
    double next_request_ = 0;
};
