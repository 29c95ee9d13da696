// Connections that carry game messages, reliably or not, inside the process or over the network.
//
// Everything runs on the engine thread. Only NET_Connect and NET_SendToAll wait.
#pragma once

#include "core/cvar.h"
#include "core/message.h"
#include "system/socket.h"

#include <list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct NetDriver;

enum class NetResult {
    Lost = -1, // the connection is gone
    Nothing = 0,
    Reliable = 1, // a message of this kind is in net_message
    Unreliable = 2,
};

// A message that waits in a queue of the loopback driver.
struct LoopbackRecord {
    NetResult kind;
    Bytes data;
};

struct VSocket;

// What the loopback driver keeps of a connection.
struct LoopbackLink {
    VSocket* peer = nullptr;
    std::list<LoopbackRecord> queue;
    std::list<LoopbackRecord> spare; // already read, and kept for their storage
};

// What the datagram driver keeps of a connection.
struct DatagramLink {
    Socket socket = Socket::None;
    NetAddress addr;
    double lastSendTime = 0;
    bool sendNext = false; // the next fragment is due
    uint32_t sendSeq = 0;
    uint32_t ackSeq = 0;
    uint32_t recvSeq = 0;
    uint32_t unreliableSendSeq = 0;
    uint32_t unreliableRecvSeq = 0;
    Bytes sendMessage;
    size_t sendOffset = 0; // where the fragment in flight begins
    Bytes recvMessage;     // the fragments joined so far
    bool lost = false;     // too large a message came, or the server has given up on the peer

    bool accepted = false; // made by this server for a connect request, and judged by its silence
    Bytes answer;          // the peer's first datagram, kept for the connection's first read

    // Silence is what the reads found, not the time that passed: a server that stalls has not
    // looked, and its peers' datagrams wait for it meanwhile.
    double lastLookTime = 0;
    double quiet = 0; // seconds in which reads found nothing from the peer
};

// One connection. Records come from a fixed pool and never move, so a holder's pointer stays valid
// even when the layer closes the connection itself on a timeout. Its operations then fail until
// the pool hands the record out again, longest unused first; after that they act on the new
// connection, so a holder lets go of its pointer once an operation tells it that the connection is
// lost. The server, which holds every record that it accepted, drops a former holder before it
// seats a newcomer in the same record.
struct VSocket {
    // For the holder to read.
    std::string address = "UNSET ADDRESS";
    double connectTime = 0; // in net_time
    bool disconnected = true;

    // For the holder to set: seconds of silence after which the connection is reported lost, or 0
    // to leave it to net_messagetimeout. Only connections made for connect requests heed it.
    double patience = 0;

    const NetDriver* driver = nullptr;
    double lastMessageTime = 0;
    bool canSend = true; // no reliable message is in flight
    int32_t tag = 0;     // names the connection in a traffic recording

    // Only the driver's own is in use; a new connection starts with both cleared.
    LoopbackLink loopback;
    DatagramLink datagram;
};

extern Cvar hostname;

inline double net_time = 0;           // Sys_Seconds at the layer's latest activity
inline int net_activeconnections = 0; // the server counts its clients here
inline int net_hostport = 0;
inline int net_defaulthostport = 26000;

inline bool net_tcpipavailable = false;
inline std::string net_tcpipaddress; // this machine's; empty while unknown

// Why the last connect failed, for the menus. With `connect_error_back` set, a failure clears it
// and calls the return_to_menu hook.
inline std::string connect_error_text;
inline bool connect_error_back = false;

// `client_slots` is the most players that the server can ever hold.
void NET_Init(int client_slots, bool dedicated);
void NET_Shutdown();

// Runs the timed steps of searches and queries.
void NET_Poll();

// To "local", a server's name in the host cache, or an address. Without a host, to the only server
// that a search finds. Null on failure.
VSocket* NET_Connect(std::string_view host);

// The next client that has connected to the server, or null. Records itself when traffic is being
// recorded.
VSocket* NET_CheckNewConnections();

// All of these accept a null or closed connection, and fail.
void NET_Close(VSocket* connection);
NetResult NET_GetMessage(VSocket* connection); // call until there is nothing
bool NET_CanSendMessage(VSocket* connection);  // must allow each reliable message
bool NET_SendMessage(VSocket* connection, const MessageBuffer& message);
bool NET_SendUnreliableMessage(VSocket* connection, const MessageBuffer& message);

// In bytes; 0 is no limit, as for a buffer's maxsize. Nothing for a closed connection.
std::optional<int> NET_MaxUnreliableMessageSize(const VSocket* connection);

// Sends reliably to the active clients' connections and waits up to five seconds for them to
// acknowledge. Returns how many did not.
int NET_SendToAll(const MessageBuffer& message, std::span<VSocket* const> clients);
