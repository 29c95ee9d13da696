// What the core has to tell the layers above it. Host_Init fills this in; until then nothing
// listens.
#pragma once

struct Cvar;

struct CoreHooks {
    void (*printed)() = [] {};      // text reached the console and should be seen at once
    void (*chat_printed)() = [] {}; // a chat line arrived
    void (*load_began)() = [] {};   // a file is being read
    void (*load_ended)() = [] {};
    void (*server_variable_changed)(const Cvar&) = [](const Cvar&) {};
};

inline CoreHooks core_hooks;
