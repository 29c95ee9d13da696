// A scripted client and its connection.
#pragma once

#include "simulation/lan.h"
#include "support/scripted_client.h"

struct Bot : ScriptedClient {
    Bot(std::string own_name, SimulatedClient own_link)
        : ScriptedClient(std::move(own_name)), link(std::move(own_link))
    {
    }

    void Step();

    SimulatedClient link;
    bool frozen = false; // neither reads nor sends
    size_t largest_reliable = 0;
    size_t largest_datagram = 0;
};
