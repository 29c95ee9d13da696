// Control packets: how a client asks for a connection, and how anyone asks a server about itself.
// Each is the word DGFLAG_CTL | length, a code byte, and fields encoded as in game messages.
#pragma once

#include "net/lan.h"
#include "net/net.h"

constexpr std::string_view CTRL_GAME_NAME = "VORAK";
constexpr int CTRL_PROTOCOL_VERSION = 3;
constexpr size_t CTRL_HEADER_SIZE = 4;

enum ControlCode {
    CTRL_REQ_CONNECT = 1,        // game name, byte version
    CTRL_REQ_SERVER_INFO = 2,    // game name, byte version
    CTRL_REQ_PLAYER_INFO = 3,    // byte player
    CTRL_REQ_RULE_INFO = 4,      // the previous variable's name, or an empty one
    CTRL_REP_ACCEPT = 0x81,      // long port
    CTRL_REP_REJECT = 0x82,      // reason
    CTRL_REP_SERVER_INFO = 0x83, // address, name, map, byte users, byte most users, byte version
    CTRL_REP_PLAYER_INFO = 0x84, // byte player, name, longs colours, frags and seconds, address
    CTRL_REP_RULE_INFO = 0x85,   // name and value, or neither after the last
};

// Built as: ControlPacket(CTRL_REP_ACCEPT).Long(port).SendTo(socket, client);
class ControlPacket {
public:
    explicit ControlPacket(ControlCode code);

    ControlPacket& Byte(int value);
    ControlPacket& Long(int value);
    ControlPacket& String(std::string_view text);

    // Whoever waits for an answer asks again or gives up, so failures are not reported.
    void SendTo(Socket socket, const NetAddress& to);
    void Broadcast(Socket socket);

private:
    ByteSpan Finish();

    MessageBuffer message_;
};

// When the datagram is a control packet, puts it into net_message for its fields to be read, and
// returns its code: -1 when it has none.
std::optional<int> Datagram_OpenControlPacket(const Datagram& datagram);

// The server's side: answers the waiting requests, then returns the next offered connection whose
// peer has answered. Called until it returns null, it answers at most 64 requests in all.
VSocket* Datagram_AnswerControlRequest();

// The client's side. Waits up to 7.5 seconds.
VSocket* Datagram_ConnectViaLan(const std::string& host);

// Adds the servers that have answered to the host cache, after asking again if `transmit`.
void Datagram_SearchLanForHosts(Socket control_socket, bool transmit);

// List a server's players and its server variables.
void NET_Test_f();
void NET_Test2_f();
