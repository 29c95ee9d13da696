// What the network layer's dispatch and its drivers know of each other.
#pragma once

#include "net/net.h"

#include <deque>
#include <vector>

// The defaults describe a driver that has nothing to do.
struct NetDriver {
    bool remote = false; // reaches other machines: its connections time out and are counted

    bool (*Init)(bool dedicated) = [](bool) { return true; };
    void (*Listen)(bool on) = [](bool) {};
    void (*SearchForHosts)(bool transmit) = [](bool) {};
    VSocket* (*Connect)(const std::string& host) = [](const std::string&) -> VSocket* {
        return nullptr;
    };
    VSocket* (*CheckNewConnections)();
    NetResult (*GetMessage)(VSocket&);
    bool (*SendMessage)(VSocket&, ByteSpan);
    bool (*SendUnreliableMessage)(VSocket&, ByteSpan);
    bool (*CanSendMessage)(VSocket&);
    int (*MaxUnreliableMessageSize)() = [] { return 0; };
    void (*Close)(VSocket&) = [](VSocket&) {};
    void (*Shutdown)() = [] {};
};

extern const NetDriver loopback_driver;
extern const NetDriver datagram_driver;
extern const NetDriver playback_driver;

// The drivers that started, in the order in which they are tried.
inline std::vector<const NetDriver*> net_drivers;

inline bool net_listening = false;

// The pool. Only NET_NewVSocket and NET_FreeVSocket move records between the lists.
inline std::deque<VSocket*> net_activesockets; // newest first
inline std::deque<VSocket*> net_freesockets;   // longest unused first

// Whether a record is free and the server has room for one more player.
bool NET_HasFreePlace();

// Null when there is no free place.
VSocket* NET_NewVSocket(const NetDriver& driver);
void NET_FreeVSocket(VSocket& connection);

// Refreshes and returns net_time.
double NET_UpdateTime();

// Has NET_Poll call the procedure once, after `delay` seconds.
using PollProcedure = void (*)();
void NET_SchedulePollProcedure(PollProcedure procedure, double delay);

// Of remote connections only. They wrap.
struct NetCounters {
    uint32_t unreliableMessagesSent = 0;
    uint32_t unreliableMessagesReceived = 0;
    uint32_t messagesSent = 0;
    uint32_t messagesReceived = 0;
    uint32_t packetsSent = 0;
    uint32_t packetsReSent = 0;
    uint32_t packetsReceived = 0;
    uint32_t receivedDuplicateCount = 0;
    uint32_t shortPacketCount = 0;
    uint32_t droppedDatagrams = 0;
};

inline NetCounters net_counters;

inline void NET_SetMessage(ByteSpan bytes)
{
    SZ_Clear(net_message);
    SZ_Write(net_message, bytes);
}
