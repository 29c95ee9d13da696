// Network addresses: their text, their comparison, and the short forms that players may type.
#pragma once

#include "system/socket.h"

#include <string_view>

enum class AddressMatch { Different, SameHost, Same };

// Addresses of two families are different even when they name one host.
AddressMatch WINS_CompareAddresses(const NetAddress& a, const NetAddress& b);

std::string NET_DottedText(const HostAddress& host);

// This machine's address for others to type, empty while unknown. A lookup of its name that
// answered too late for start-up is taken here, as wherever the local address is read.
std::string NET_LocalAddressText();

// "10.0.0.5:26000", or for IPv6 all eight groups: "[0:0:0:0:0:ffff:a00:5]:26000".
std::string WINS_AddressToText(const NetAddress& address);

// Whether the text is a dotted number with an optional ":port", as "5", "1.5" or "10.0.0.5:26001",
// which the short form completes, rather than a name, which may begin with a digit too
// ("2fort.example"), or an IPv6 address.
bool NET_IsPartialAddress(std::string_view text);

// Reads one to four dotted numbers and an optional ":port". What is left out at the front comes
// from `local`, so that "5" on 192.168.1.20 means 192.168.1.5. The result is IPv6, mapped.
std::optional<NetAddress> WINS_CompletePartialAddress(std::string_view text,
                                                      const HostAddress& local, int default_port);
