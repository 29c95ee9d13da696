// Connections offered to connect requests. An offer becomes a client's connection only once its
// peer answers on it, which the sender of a forged request cannot do: so forgeries take no player's
// place, and what they make the server send is a few small datagrams.
#pragma once

#include "net/net.h"

// Answers a connect request: again with the acceptance of the sender's own offer, when it has one,
// or else with a new offer. Returns whether the sender had one.
bool Datagram_RepeatOffer(Socket accept_socket, const NetAddress& sender);
void Datagram_MakeOffer(Socket accept_socket, const NetAddress& sender);

// The next offer whose peer has answered, now in the pool; null when there is none. An answer
// that comes when the server has no place left is told so and closed.
VSocket* Datagram_TakeAnsweredOffer();

void Datagram_WithdrawOffers();

// How many offers are open; the oldest gives way to a new one beyond OFFERS_LIMIT.
constexpr size_t OFFERS_LIMIT = 256;
size_t Datagram_OfferCount();
