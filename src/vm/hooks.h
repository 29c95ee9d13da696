// What the virtual machine needs from the server that it runs in. Filled in at start-up.
#pragma once

#include "vm/edict.h"

struct VmHooks {
    double (*level_time)() = [] { return 0.0; };
    void (*unlink)(EdictNum) = [](EdictNum) {}; // take it out of its area list, if it is in one
    void (*link_and_touch)(EdictNum) = [](EdictNum) {};
};

inline VmHooks vm_hooks;
