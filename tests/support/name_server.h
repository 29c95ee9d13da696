// A machine of its own for this process and whatever it starts: its name is in no hosts file, and
// its name server, on this namespace's loopback device, reads every question and answers only when
// a test says so. The namespaces are the process's for good, so a test program uses one at most.
#pragma once

#include "support/support.h"
#include "system/socket.h"

class SilentNameServer {
public:
    explicit SilentNameServer(const std::string& machine_name = "lonely-machine");
    ~SilentNameServer();
    SilentNameServer(const SilentNameServer&) = delete;
    SilentNameServer& operator=(const SilentNameServer&) = delete;

    // Answers every question that waits: one for a name's IPv4 address with this one, any other
    // with none, or each with "no such name". Returns how many there were.
    int Answer(IPv4Bytes address);
    int Refuse();

private:
    int AnswerEach(const std::optional<IPv4Bytes>& address);

    TempDir dir_;
    Socket socket_;
};
