// The host's console commands.
#pragma once

void Host_InitCommands();

// When the command being executed goes to the server instead of being carried out here.
enum class Forward {
    Typed,              // it was typed here, and only the server can carry it out
    TypedWithoutServer, // it was typed here, and no server runs here to carry it out
    Connected,          // it tells the server of a setting typed here, when there is one to tell
};

// Sends the command to the server if `when` holds, and returns whether it did. A typed command that
// finds no connection goes nowhere, after a message; it is still not for this host to carry out.
bool Host_ForwardToServer(Forward when);
