// Where Winsock goes its own way.
#include "system/windows/native_socket.h"

#include "system/socket.h"

#include <mswsock.h>

bool Sys_StartSockets()
{
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

void Sys_StopSockets()
{
    WSACleanup();
}

void Sys_CloseSocket(Socket socket)
{
    closesocket(static_cast<NativeSocket>(socket));
}

bool MakeNonBlocking(NativeSocket socket)
{
    // Otherwise each datagram sent to a closed port comes back as a failed receive, ahead of the
    // datagrams that wait.
    BOOL report_resets = FALSE;
    DWORD returned = 0;
    WSAIoctl(socket, SIO_UDP_CONNRESET, &report_resets, sizeof report_resets, nullptr, 0, &returned,
             nullptr, nullptr);

    u_long on = 1;
    return ioctlsocket(socket, FIONBIO, &on) == 0;
}

bool LastCallWouldBlock()
{
    return WSAGetLastError() == WSAEWOULDBLOCK;
}

bool LastCallHadNoSocket()
{
    const int error = WSAGetLastError();
    return error == WSAENOTSOCK || error == WSANOTINITIALISED || error == WSAENETDOWN;
}
