// POSIX sockets, for system/socket.cpp.
#pragma once

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using NativeSocket = int;

bool MakeNonBlocking(NativeSocket socket);

// Why the last socket call failed.
bool LastCallWouldBlock();
bool LastCallHadNoSocket();
