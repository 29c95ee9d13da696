// The offers that a listening server has made, and the keepalive that each peer must answer.
#include "net/offers.h"

#include "net/address.h"
#include "net/control.h"
#include "net/datagram.h"
#include "net/driver.h"
#include "net/lan.h"
#include "net/protocol.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <utility>

namespace {

// A client that waits on a name server before its first read still finds its offer.
constexpr double OFFER_SECONDS = 15;

// The keepalive goes again 1, 2, 4 and 8 seconds after the offer, for clients that lost it or
// read it among the datagrams of their handshake.
constexpr int KEEPALIVE_RESENDS = 4;

struct Offer {
    VSocket connection; // outside the pool, until its peer answers
    double time;        // of the latest request that it answered
    double firstTime;   // of the offer, from which the keepalive's resends count
    int resends = 0;
};

std::deque<Offer> offers; // oldest first

int PortOf(const Offer& offer)
{
    return net_landriver->GetSocketAddress(offer.connection.datagram.socket).port;
}

void SendAcceptance(Socket accept_socket, const Offer& offer)
{
    ControlPacket(CTRL_REP_ACCEPT)
        .Long(PortOf(offer))
        .SendTo(accept_socket, offer.connection.datagram.addr);
}

void Withdraw(size_t index)
{
    const Socket socket = offers[index].connection.datagram.socket;
    if (socket != Socket::None)
        net_landriver->CloseSocket(socket);
    offers.erase(offers.begin() + static_cast<ptrdiff_t>(index));
}

// Nothing about the server is said to a peer that has not shown that it hears, so that a forged
// request costs little: a keepalive is all that the peer has to answer.
void SendKeepalive(Offer& offer)
{
    const uint8_t keepalive = svc_nop;
    Datagram_SendMessage(offer.connection, {&keepalive, 1});
}

void ResendKeepaliveWhenDue(Offer& offer)
{
    if (offer.resends < KEEPALIVE_RESENDS && net_time - offer.firstTime >= 1 << offer.resends) {
        Datagram_ResendFragment(offer.connection);
        ++offer.resends;
    }
}

void TellFull(Offer& offer)
{
    MessageBuffer message;
    MSG_WriteByte(message, svc_print);
    MSG_WriteString(message, "Server is full.\n");
    MSG_WriteByte(message, svc_disconnect);
    Datagram_SendUnreliableMessage(offer.connection, message.data);
}

VSocket* Admit(Offer& offer)
{
    VSocket* connection = NET_NewVSocket(datagram_driver);
    if (!connection) {
        TellFull(offer);
        return nullptr;
    }
    connection->canSend = offer.connection.canSend;
    connection->datagram = std::move(offer.connection.datagram);
    connection->datagram.lastLookTime = net_time;
    connection->datagram.quiet = 0;
    connection->address = WINS_AddressToText(connection->datagram.addr);
    return connection;
}

} // namespace

bool Datagram_RepeatOffer(Socket accept_socket, const NetAddress& sender)
{
    const auto own = std::ranges::find_if(offers, [&](const Offer& offer) {
        return WINS_CompareAddresses(offer.connection.datagram.addr, sender) == AddressMatch::Same;
    });
    if (own == offers.end())
        return false;
    Offer renewed = std::move(*own);
    offers.erase(own);
    renewed.time = net_time;
    SendAcceptance(accept_socket, renewed);
    Datagram_ResendFragment(renewed.connection);
    offers.push_back(std::move(renewed));
    return true;
}

void Datagram_MakeOffer(Socket accept_socket, const NetAddress& sender)
{
    const Socket socket = net_landriver->OpenSocket();
    if (socket == Socket::None)
        return;
    if (offers.size() >= OFFERS_LIMIT)
        Withdraw(0);

    Offer& offer = offers.emplace_back(Offer{.time = net_time, .firstTime = net_time});
    offer.connection.disconnected = false;
    offer.connection.driver = &datagram_driver;
    offer.connection.datagram.socket = socket;
    offer.connection.datagram.addr = sender;
    offer.connection.datagram.accepted = true;
    SendAcceptance(accept_socket, offer);
    SendKeepalive(offer);
}

VSocket* Datagram_TakeAnsweredOffer()
{
    while (!offers.empty() && net_time - offers.front().time > OFFER_SECONDS)
        Withdraw(0);

    for (size_t i = 0; i < offers.size();) {
        Offer& offer = offers[i];
        const AnswerRead read = Datagram_ReadAnswer(offer.connection);
        if (read == AnswerRead::None) {
            ResendKeepaliveWhenDue(offer);
            ++i;
            continue;
        }
        VSocket* connection = read == AnswerRead::Answered ? Admit(offer) : nullptr;
        if (connection)
            offer.connection.datagram.socket = Socket::None; // the connection's now
        Withdraw(i);
        if (connection)
            return connection;
    }
    return nullptr;
}

void Datagram_WithdrawOffers()
{
    while (!offers.empty())
        Withdraw(0);
}

size_t Datagram_OfferCount()
{
    return offers.size();
}
