// Sends each client what the frame has brought: a datagram of the world, and its reliable data.
#pragma once

// A client that cannot be sent to is dropped.
void SV_SendClientMessages();
