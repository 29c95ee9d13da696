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

// Whether the peer has been heard within the last few seconds, or was accepted as recently. A
// connection that has been accepted and never answers is lost after a few seconds.
bool Datagram_IsAlive(const VSocket& connection);
