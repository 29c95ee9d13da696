// What the network layer has to ask or tell the layers above it. Host_Init fills this in; until
// then it sees an idle single-player server.
#pragma once

#include <string>
#include <vector>

struct VSocket;

struct ServerSummary {
    bool active = false;
    int maxclients = 1;
    std::string map;
};

struct PlayerSummary {
    std::string name;
    int colors = 0;
    int frags = 0;
    const VSocket* connection = nullptr;
};

struct NetHooks {
    ServerSummary (*describe_server)() = [] { return ServerSummary{}; };

    // The active client slots, in order.
    std::vector<PlayerSummary> (*list_players)() = [] { return std::vector<PlayerSummary>{}; };

    void (*set_maxclients)(int) = [](int) {};
    void (*redraw)() = [] {};         // a connect is about to wait
    void (*return_to_menu)() = [] {}; // a connect that a menu began has failed
};

inline NetHooks net_hooks;
