// The whole engine, on the sample game and a simulated clock and network, made to outlive its own
// fatal errors so that one process can try input after input.
#pragma once

#include "formats/map.h"
#include "support/support.h"

// Files in its game folder hide those of the sample game.
const TempDir& Scratch();

void StartClient();
void StartDedicatedServer();

// A small level with some of everything, which is there as "arena".
formats::Map Arena();

// Puts a file into the game folder until the end of this trial.
void Supply(const std::string& name, ByteSpan data);

// Runs the steps, and then puts the engine back as it started. False when they return false or end
// in a named error.
bool Trial(const std::function<bool()>& steps);

// Host frames of a tenth of a second, without and with a picture.
void Simulate(int frames);
void Show(int frames);

// Runs console lines, and the signon that they start. Returns whether the player is in the level.
bool Enter(std::string_view lines);

// Runs, turns and fires for a while. Returns whether the player is still in the level.
bool Play();

[[noreturn]] void Fault(const std::string& complaint);

// Empties the command buffer and forgets all aliases.
void ResetCommands();
