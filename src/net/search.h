// The search for servers on this machine and the local network, and the list that it fills.
#pragma once

#include "system/socket.h"

#include <string>
#include <string_view>
#include <vector>

struct NetDriver;

constexpr size_t HOST_CACHE_SIZE = 8;
constexpr size_t HOST_NAME_LENGTH = 15; // of a server's or a map's name

struct HostCacheEntry {
    std::string name;
    std::string map;
    std::string addressText; // what NET_Connect takes to join it
    int users = 0;
    int maxUsers = 0;
    const NetDriver* driver = nullptr; // that found it
    NetAddress addr;
};

inline std::vector<HostCacheEntry> net_hostcache; // the menus may reorder it

inline bool slist_inprogress = false;

// For the next search only.
inline bool slist_silent = false;
inline bool slist_local = true; // list this process's own server too

// Empties the cache and starts a search, which NET_Poll carries out in a second and a half.
void NET_Slist_f();

// A server's line in the list, with its line end.
std::string NET_HostLine(const HostCacheEntry& host);

// Prints the whole cache as a search does.
void NET_PrintHostList();

// By name, in any letter case.
const HostCacheEntry* NET_FindCachedHost(std::string_view name);
