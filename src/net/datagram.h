// Messages over a network that loses, repeats and reorders datagrams.
//
// A reliable message is cut into fragments. One is in flight at a time, and is sent again every
// second until it has been acknowledged. An unreliable message is one datagram, and is discarded
// when a newer one has already arrived.
#pragma once

#include "net/net.h"

// A datagram begins with a big-endian word of these flags and its whole length. On a connection a
// big-endian sequence number follows.
enum DatagramFlags : uint32_t {
    DGFLAG_LENGTH_MASK = 0x0000FFFF,
    DGFLAG_DATA = 0x00010000,
    DGFLAG_ACK = 0x00020000,
    DGFLAG_EOM = 0x00080000, // the last fragment of its message
    DGFLAG_UNRELIABLE = 0x00100000,
    DGFLAG_CTL = 0x80000000, // outside any connection; see control.h
};

NetResult Datagram_GetMessage(VSocket& connection);
bool Datagram_SendMessage(VSocket& connection, ByteSpan message);
bool Datagram_SendUnreliableMessage(VSocket& connection, ByteSpan message);
bool Datagram_CanSendMessage(VSocket& connection);
int Datagram_MaxUnreliableMessageSize();

// Sends the fragment in flight again.
bool Datagram_ResendFragment(VSocket& connection);

// Reads until a datagram of the connection's own kinds comes from its peer, and keeps it for the
// connection's first read. Whatever else has come is discarded.
enum class AnswerRead { None, Answered, Failed };
AnswerRead Datagram_ReadAnswer(VSocket& connection);

// A server's view of a connection that it accepted. Heard means that its reads found the peer
// within the last ten seconds, which even a client that is loading a level is.
bool Datagram_IsHeard(const VSocket& connection);

// Tells the peer that the server has let it go, and has the connection's next read report it lost.
void Datagram_End(VSocket& connection);
