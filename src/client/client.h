// The client's life: start-up, connecting, signing on, and its exchange with the server in every
// frame. What it learns goes into the records of scene/.
#pragma once

#include "core/cvar.h"
#include "scene/scene.h"

#include <string>

extern Cvar cl_name;  // "_cl_name"
extern Cvar cl_color; // "_cl_color"

// Registers the variables and commands of the client, its buttons and its demos.
void CL_Init();

// Forgets the level: all of `cl` but prev_cshifts, and the static entities.
void CL_ResetClientState();

// The same, and every other entity, light and beam too.
void CL_ClearState();

// Does nothing on a dedicated server or during a demo. Failure is a host error.
void CL_EstablishConnection(const std::string& host);

// Ends the demo or the connection, and with the connection a local server.
void CL_Disconnect();
void CL_Disconnect_f(); // ends a local server in any case

// Answers the stage that cls.signon has just reached.
void CL_SignonReply();

// Keeps a remote server from timing out during a long load. Leaves net_message as it was.
void CL_KeepaliveMessage();

// Sends the running command line for the server to carry out. The host registers it as "cmd".
void Cmd_ForwardToServer();

// The client's steps of the host frame; neither does anything unless it is connected.
// `add_devices` adds the mouse and the joystick to the move that the buttons made.
void CL_WriteToServer(void (*add_devices)(MoveCommand& cmd));
void CL_ReadFromServer();
