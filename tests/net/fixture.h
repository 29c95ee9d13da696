// The network layer with a stand-in for the server above it, and a way to speak to it byte by byte.
#pragma once

#include "core/arguments.h"
#include "core/command.h"
#include "core/console.h"
#include "net/datagram.h"
#include "net/driver.h"
#include "net/hooks.h"
#include "simulation/clock.h"
#include "simulation/lan.h"
#include "support/support.h"

#include <gmock/gmock.h>

using namespace std::string_literals;
using testing::HasSubstr;

inline Cvar test_deathmatch{"deathmatch", "0"};
inline ServerSummary server{.active = true, .maxclients = 4, .map = "harbour"};
inline std::vector<PlayerSummary> players;

inline void StartNet(std::vector<std::string> options = {"-listen"})
{
    options.insert(options.begin(), "vantorel");
    COM_InitArgv(std::move(options));
    Cvar_RegisterVariables(developer, test_deathmatch);
    net_hooks.describe_server = [] { return server; };
    net_hooks.list_players = [] { return players; };
    net_hooks.set_maxclients = [](int count) { server.maxclients = count; };
    NET_Init(4, false);
}

inline void StartSimulatedNet(std::vector<std::string> options = {"-listen"}, unsigned seed = 1)
{
    Sim_InstallLan(seed);
    StartNet(std::move(options));
}

// What a command prints, at once and during that many seconds of polling.
inline std::string Command(std::string_view line, double seconds = 0)
{
    return OutputOf([&] {
        Cmd_ExecuteString(line, CommandSource::Console);
        for (const double end = sim_clock.now + seconds; sim_clock.now < end; Sim_Advance(0.01))
            NET_Poll();
    });
}

inline MessageBuffer Message(std::string_view text)
{
    MessageBuffer message;
    SZ_Write(message, AsBytes(text));
    return message;
}

// The next message as "reliable ..." or "unreliable ...", else "nothing" or "lost".
inline std::string Receive(VSocket* connection)
{
    switch (NET_GetMessage(connection)) {
    case NetResult::Reliable: return "reliable "s.append(AsText(net_message.data));
    case NetResult::Unreliable: return "unreliable "s.append(AsText(net_message.data));
    case NetResult::Nothing: return "nothing";
    default: return "lost";
    }
}

// The four bytes of a number, lowest first and highest first.
inline std::string Little(uint32_t value)
{
    return {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
}

inline std::string Big(uint32_t value)
{
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

inline std::string Control(const std::string& body)
{
    return Big(0x80000000 + 4 + body.size()) + body;
}

inline const std::string CONNECT_REQUEST = "\x80\0\0\x0c\1VORAK\0\3"s;

// The reliable one-byte message that a server offers a connection with, and its acknowledgement.
inline const std::string KEEPALIVE = "\0\x09\0\x09\0\0\0\0\x01"s;
inline const std::string KEEPALIVE_ACK = "\0\x02\0\x08\0\0\0\0"s;

// A bare socket of whichever LAN driver is in use.
struct Wire {
    Socket socket;
    NetAddress peer; // Read sets it to the sender

    void Write(std::string_view bytes) const { net_landriver->Write(socket, AsBytes(bytes), peer); }

    // Empty when nothing waits.
    std::string Read()
    {
        Datagram datagram;
        if (net_landriver->Read(socket, datagram) != Transfer::Done)
            return {};
        peer = datagram.sender;
        return std::string(AsText(datagram.bytes));
    }

    // Asks the engine for a connection: returns the port that it offers, or 0. The keepalive that
    // the peer must answer waits to be read.
    int Request()
    {
        Write(CONNECT_REQUEST);
        EXPECT_FALSE(NET_CheckNewConnections());
        const std::string answer = Read();
        if (answer.size() != 9 || answer.substr(0, 5) != "\x80\0\0\x09\x81"s)
            return 0;
        return static_cast<uint8_t>(answer[5]) | static_cast<uint8_t>(answer[6]) << 8;
    }

    // Has the engine accept this socket, whose peer then is the connection's.
    VSocket* Join()
    {
        const int port = Request();
        if (port == 0)
            return nullptr;
        EXPECT_EQ(Read(), KEEPALIVE);
        peer.port = port;
        Write(KEEPALIVE_ACK);
        return NET_CheckNewConnections();
    }
};

// Has the engine accept a simulated client, which answers the keepalive of its offer.
inline VSocket* Admit(SimulatedClient& client)
{
    client.Connect();
    EXPECT_FALSE(NET_CheckNewConnections());
    EXPECT_TRUE(client.Connect());
    EXPECT_EQ(Datagram_GetMessage(client.connection), NetResult::Reliable);
    return NET_CheckNewConnections();
}

inline Wire SimulatedWire(uint8_t host, int port = 0)
{
    return {Sim_OpenSocket(host, port), Sim_Address(SIM_ENGINE_HOST, 26000)};
}
