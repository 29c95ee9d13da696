// The network as the datagram driver sees it: sockets that may lose, repeat and reorder what they
// carry. The engine's is UDP.
#pragma once

#include "core/bytes.h"
#include "system/socket.h"

struct Datagram {
    Bytes bytes; // never empty
    NetAddress sender;
};

struct NetLanDriver {
    Socket (*Init)(); // returns the control socket, which broadcasts; None when there is no network
    void (*Shutdown)();
    void (*Listen)(bool on);
    Socket (*CheckNewConnections)(); // the socket on which requests arrive, while listening

    Socket (*OpenSocket)(); // on any free port
    void (*CloseSocket)(Socket);

    Transfer (*Read)(Socket, Datagram&);
    bool (*Write)(Socket, ByteSpan, const NetAddress&); // a datagram that is merely lost succeeds
    bool (*Broadcast)(Socket, ByteSpan);

    NetAddress (*GetSocketAddress)(Socket);             // as other machines would reach it
    std::string (*GetNameOfAddress)(const NetAddress&); // within about a second, else the text
    std::optional<NetAddress> (*ResolveName)(const std::string&, Lookup);

    int maxMessageSize;
};

extern const NetLanDriver udp_driver;

// May be replaced before NET_Init.
inline const NetLanDriver* net_landriver = &udp_driver;
