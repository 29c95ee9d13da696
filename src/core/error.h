// The three ways in which the engine gives up on what it is doing.
//
// Each only throws. The host catches the exception once the stack has unwound and every lock is
// free, and then prints, drops the game or shuts down. No other layer may swallow one.
#pragma once

#include "core/text.h"

#include <stdexcept>
#include <string>
#include <utility>

struct EngineError : std::runtime_error {
    EngineError(const char* origin, std::string text)
        : std::runtime_error(origin), message(std::move(text))
    {
    }
    std::string message;
};

struct FatalError : EngineError {
    using EngineError::EngineError;
};

struct HostError : EngineError {
    using EngineError::EngineError;
};

struct EndGame : EngineError {
    using EngineError::EngineError;
};

// Ends the program.
[[noreturn]] PRINTF_LIKE(1) void Sys_Error(const char* format, ...);

// Ends the current game and the demo loop. Fatal on a dedicated server.
[[noreturn]] PRINTF_LIKE(1) void Host_Error(const char* format, ...);

// Ends the current game quietly; the demo loop goes on. Fatal on a dedicated server.
[[noreturn]] PRINTF_LIKE(1) void Host_EndGame(const char* format, ...);
