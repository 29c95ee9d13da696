// Winsock 2, for system/socket.cpp.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

using NativeSocket = SOCKET;

bool MakeNonBlocking(NativeSocket socket);

// Why the last socket call failed.
bool LastCallWouldBlock();
bool LastCallHadNoSocket();
