// The host's console commands.
#pragma once

void Host_InitCommands();

// For a command that only the server can carry out: sends it there if it was typed here, and
// returns whether it was.
bool Host_Forwarded();
