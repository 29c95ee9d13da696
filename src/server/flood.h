// Who pays for the data that a client's commands relay to the others: the sender is metered, and
// dropped if it floods them.
#pragma once

#include "server/server.h"

// Measures how much data one command of a client queues for the others.
class FloodMeter {
public:
    explicit FloodMeter(ClientSlot& sender);

    // Books that data to the sender instead of its receivers. Returns false when the sender has now
    // had more than its share.
    [[nodiscard]] bool Charge() const;

private:
    ClientSlot& sender_;
    std::array<size_t, MAX_SCOREBOARD> pending_{};
    size_t shared_ = sv.reliable_datagram.data.size();
};

// Once a frame.
void SV_DrainFloodLevel(ClientSlot& client);
