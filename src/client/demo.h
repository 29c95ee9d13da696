// Demos: the server's messages in a file, each with the view angles of its moment.
#pragma once

#include "net/net.h"

// Registers "record", "stop", "playdemo" and "timedemo".
void CL_InitDemos();

// The client's one source of server messages: the network, which it records when asked to, or the
// demo being played.
NetResult CL_GetMessage();

// Each does nothing when there is nothing to stop.
void CL_StopPlayback();
void CL_StopRecording();
