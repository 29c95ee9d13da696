// The only road by which the window thread changes the engine's state. Entries are handled in
// order, at the start of the engine loop's next pass.
#pragma once

#include <string>

// Any thread but the engine's.
void Sys_QueueKeyEvent(int key, bool down);
void Sys_QueueCommand(std::string line);   // executed at once
void Sys_QueueTypedLine(std::string line); // waits its turn in the command buffer

// The engine thread.
void Sys_DrainInputQueue();
