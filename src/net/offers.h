// Connections offered to connect requests. An offer becomes a client's connection only once its
// peer answers on it, which the sender of a forged request cannot do: so forgeries take no player's
// place, and what they make the server send is a few small datagrams.
#pragma once

#include "net/net.h"

// Answers a connect request from the address and port of an open offer with that offer's
// acceptance and keepalive again, however old it is. Returns whether there was such an offer.
bool Datagram_RepeatOffer(Socket accept_socket, const NetAddress& sender);

// Answers a connect request with a new offer, for which the oldest gives way beyond OFFERS_LIMIT.
void Datagram_MakeOffer(Socket accept_socket, const NetAddress& sender);

// The next offer whose peer has answered, now in the pool; null when there is none. An answer
// that comes when the server has no place left is told so and closed.
VSocket* Datagram_TakeAnsweredOffer();

void Datagram_WithdrawOffers();

constexpr size_t OFFERS_LIMIT = 256;
size_t Datagram_OfferCount();
