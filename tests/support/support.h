// What most tests need: a scratch game folder, and a look at what the engine prints or throws.
#pragma once

#include "core/bytes.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A base directory with an empty "kx1" folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }

    // Names are relative to the base directory, as in "kx1/maps/box.bsp". Writing makes folders.
    void Write(const std::string& name, ByteSpan data) const;
    void Write(const std::string& name, std::string_view text) const;
    std::string Read(const std::string& name) const; // empty when missing
    bool Has(const std::string& name) const;

    // Sets the command line to "-basedir <this>" and the options, and builds the search path.
    // For tests below the host, which does both itself.
    void Mount(std::vector<std::string> options = {}) const;

private:
    std::string path_;
};

// Everything that the action writes to the debugger output, which includes every console print.
std::string OutputOf(const std::function<void()>& action);

// The message of the Sys_Error or Host_Error that the action raises; empty when it returns.
std::string FatalErrorOf(const std::function<void()>& action);
std::string HostErrorOf(const std::function<void()>& action);
