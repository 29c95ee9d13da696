// What the client needs from the layers above it. Host_Init fills this in.
#pragma once

#include <string_view>

struct ClientHooks {
    void (*clear_memory)() = [] {}; // a remote server or a demo begins a level
    void (*center_print)(std::string_view text) = [](std::string_view) {};
};

inline ClientHooks client_hooks;
