// Network addresses: their text, their comparison, and the short forms that players may type.
#include "net/address.h"

#include "core/text.h"

#include <algorithm>

namespace {

// Compares addresses, writes them as text and completes the short forms. NET_IsPartialAddress
// looks only at which characters occur and where, while WINS_CompletePartialAddress checks the
// number of groups and, through ParseGroup, the range of each. IPv4 addresses are worked on as the
// four bytes that IPv4Part takes from a host.
constexpr size_t MAX_GROUP_DIGITS = 3;

// An empty group counts as 0.
std::optional<uint8_t> ParseGroup(std::string_view group)
{
    // With digits only, and three at most, the value cannot be negative or exceed 999, so the
    // range test below is enough.
    if (group.size() > MAX_GROUP_DIGITS || group.find_first_not_of("0123456789") != group.npos)
        return std::nullopt;
    const int value = COM_ParseInt(group, IntegerForm::Decimal);
    if (value > UINT8_MAX)
        return std::nullopt;
    return static_cast<uint8_t>(value);
}

} // namespace

AddressMatch WINS_CompareAddresses(const NetAddress& a, const NetAddress& b)
{
    if (a.family != b.family || a.host != b.host)
        return AddressMatch::Different;
    return a.port == b.port ? AddressMatch::Same : AddressMatch::SameHost;
}

std::string NET_DottedText(const HostAddress& host)
{
    const IPv4Bytes ip = IPv4Part(host);
    return COM_FormatTemp("%d.%d.%d.%d", ip[0], ip[1], ip[2], ip[3]);
}

std::string WINS_AddressToText(const NetAddress& address)
{
    const std::string port = ':' + std::to_string(address.port);
    if (address.family == AddressFamily::IPv4)
        return NET_DottedText(address.host) + port;

    std::string text;
    // Each pair of bytes makes one hexadecimal group without leading zeros: 0x0A and 0x00 print as
    // "a00".
    for (size_t i = 0; i < address.host.size(); i += 2)
        text += COM_FormatTemp("%c%x", i ? ':' : '[', address.host[i] << 8 | address.host[i + 1]);
    return text + ']' + port;
}

bool NET_IsPartialAddress(std::string_view text)
{
    const size_t colon = text.find(':');
    const std::string_view dotted = text.substr(0, colon);
    // One colon may set off a port, but a second one marks an IPv6 address. With no colon, the
    // dotted part is the whole text.
    return !dotted.empty() && dotted.front() != '.' &&
           dotted.find_first_not_of("0123456789.") == dotted.npos &&
           (colon == text.npos || text.find(':', colon + 1) == text.npos);
}

std::optional<NetAddress> WINS_CompletePartialAddress(std::string_view text,
                                                      const HostAddress& local, int default_port)
{
    const size_t colon = text.find(':');
    const int port = colon == text.npos ? default_port : COM_ParseInt(text.substr(colon + 1));
    std::string_view dotted = text.substr(0, colon);

    IPv4Bytes ip = IPv4Part(local);
    const size_t groups = std::ranges::count(dotted, '.') + 1;
    // Four groups need nothing from the local address; fewer can be completed only when that is a
    // mapped IPv4 address.
    if (groups > ip.size() || (groups < ip.size() && !IsMapped(local)))
        return std::nullopt;

    // Fills from the right: "1.5" has two groups, so bytes 2 and 3 are replaced and bytes 0 and 1
    // stay local.
    for (size_t i = ip.size() - groups; i < ip.size(); ++i) {
        const size_t dot = dotted.find('.');
        const std::optional<uint8_t> value = ParseGroup(dotted.substr(0, dot));
        if (!value)
            return std::nullopt;
        ip[i] = *value;
        // The last group has no dot after it, and the loop ends there because the groups were
        // counted from the dots.
        dotted.remove_prefix(dot == dotted.npos ? 0 : dot + 1);
    }
    return NetAddress{.host = MappedHost(ip), .port = static_cast<uint16_t>(port)};
}
