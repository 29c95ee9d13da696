// Broadcasts a request for servers, and turns their answers into entries of the host cache.
#include "net/address.h"
#include "net/control.h"
#include "net/driver.h"
#include "net/search.h"

#include <algorithm>

namespace {

// The most of a server's address that the host cache keeps.
constexpr size_t CACHED_ADDRESS_LENGTH = 31;

// Players join servers by name. A second Box becomes Boy, and Box9 becomes Box90.
std::string UniqueName(std::string name)
{
    while (NET_FindCachedHost(name)) {
        if (name.empty() || (name.back() == '9' && name.size() < HOST_NAME_LENGTH))
            name += '0';
        else
            ++name.back();
    }
    return name;
}

bool IsCached(const NetAddress& address)
{
    return std::ranges::any_of(net_hostcache, [&](const HostCacheEntry& host) {
        return WINS_CompareAddresses(host.addr, address) == AddressMatch::Same;
    });
}

// Reads the fields of a CTRL_REP_SERVER_INFO.
void AddServer(const NetAddress& sender)
{
    // Anyone can answer a broadcast, and must not get to keep us waiting for a name server.
    HostCacheEntry host{.driver = &datagram_driver};
    host.addr = net_landriver->ResolveName(MSG_ReadString(), Lookup::Literal).value_or(sender);
    if (IsCached(host.addr))
        return;
    host.addressText = WINS_AddressToText(host.addr).substr(0, CACHED_ADDRESS_LENGTH);

    std::string name = MSG_ReadString();
    host.map = MSG_ReadString().substr(0, HOST_NAME_LENGTH);
    host.users = MSG_ReadByte();
    host.maxUsers = MSG_ReadByte();
    if (MSG_ReadByte() != CTRL_PROTOCOL_VERSION)
        name.insert(0, 1, '*');
    host.name = UniqueName(name.substr(0, HOST_NAME_LENGTH));
    net_hostcache.push_back(host);
}

} // namespace

void Datagram_SearchLanForHosts(Socket control_socket, bool transmit)
{
    const NetAddress self = net_landriver->GetSocketAddress(control_socket);
    if (transmit) {
        ControlPacket(CTRL_REQ_SERVER_INFO)
            .String(CTRL_GAME_NAME)
            .Byte(CTRL_PROTOCOL_VERSION)
            .Broadcast(control_socket);
    }
    for (Datagram datagram; net_landriver->Read(control_socket, datagram) == Transfer::Done;) {
        if (WINS_CompareAddresses(datagram.sender, self) == AddressMatch::Different &&
            net_hostcache.size() < HOST_CACHE_SIZE &&
            Datagram_OpenControlPacket(datagram) == CTRL_REP_SERVER_INFO)
            AddServer(datagram.sender);
    }
}
