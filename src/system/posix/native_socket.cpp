// Where POSIX sockets go their own way.
#include "system/posix/native_socket.h"

#include "system/socket.h"

#include <fcntl.h>

#include <cerrno>

// POSIX sockets need no starting or stopping, so that pair does nothing. The two LastCall
// functions read errno, so they must run before another call changes it.
bool Sys_StartSockets()
{
    return true;
}

void Sys_StopSockets() {}

void Sys_CloseSocket(Socket socket)
{
    close(static_cast<NativeSocket>(socket));
}

bool MakeNonBlocking(NativeSocket socket)
{
    return fcntl(socket, F_SETFL, O_NONBLOCK) == 0;
}

bool LastCallWouldBlock()
{
    // ENOBUFS is a passing lack of room, so it counts as blocking too.
    return errno == EWOULDBLOCK || errno == ENOBUFS;
}

bool LastCallHadNoSocket()
{
    return errno == EBADF || errno == ENOTSOCK;
}
