// The client's handshake: asks a server for a connection and waits for the answer.
#include "core/console.h"
#include "net/address.h"
#include "net/control.h"
#include "net/datagram.h"
#include "net/driver.h"
#include "net/hooks.h"

namespace {

constexpr int TRIES = 3;
constexpr double SECONDS_PER_TRY = 2.5;
constexpr size_t ERROR_TEXT_LENGTH = 31;

void ShowProgress(const char* text)
{
    Con_Printf("%s\n", text);
    net_hooks.redraw();
}

void ReportFailure(const char* reason)
{
    Con_Printf("%s\n", reason);
    connect_error_text = reason;
}

// The code of the server's answer, whose fields are then in net_message.
std::optional<int> RequestConnection(Socket socket, const NetAddress& server)
{
    ShowProgress("trying...");
    for (int attempt = 0; attempt < TRIES; ++attempt) {
        ControlPacket(CTRL_REQ_CONNECT)
            .String(CTRL_GAME_NAME)
            .Byte(CTRL_PROTOCOL_VERSION)
            .SendTo(socket, server);

        const double deadline = NET_UpdateTime() + SECONDS_PER_TRY;
        for (Datagram datagram; NET_UpdateTime() < deadline;) {
            const Transfer read = net_landriver->Read(socket, datagram);
            if (read == Transfer::Failed) {
                ReportFailure("Network Error");
                return std::nullopt;
            }
            if (read != Transfer::Done ||
                WINS_CompareAddresses(datagram.sender, server) != AddressMatch::Same)
                continue;
            if (const std::optional<int> code = Datagram_OpenControlPacket(datagram))
                return code;
        }
        ShowProgress("still trying...");
    }
    ReportFailure("No Response");
    return std::nullopt;
}

bool Handshake(VSocket& connection, const NetAddress& server)
{
    const std::optional<int> answer = RequestConnection(connection.datagram.socket, server);
    if (!answer)
        return false;
    if (answer == CTRL_REP_REJECT) {
        const std::string& reason = MSG_ReadString();
        connect_error_text = reason.substr(0, ERROR_TEXT_LENGTH);
        Con_Printf("%s", reason.c_str());
        return false;
    }
    const int port = MSG_ReadLong();
    if (answer != CTRL_REP_ACCEPT || msg_badread) {
        ReportFailure("Bad Response");
        return false;
    }
    connection.datagram.addr = server;
    connection.datagram.addr.port = static_cast<uint16_t>(port);
    // The server seats a client only once it answers on the new port, and the keepalive that it
    // sends there may have come first and been skipped above, so an empty message answers at once:
    // before the name of the server, which may take a second to find.
    Datagram_SendUnreliableMessage(connection, {});
    connection.address = net_landriver->GetNameOfAddress(server);
    Con_Printf("Connection accepted\n");
    connection.lastMessageTime = NET_UpdateTime();
    return true;
}

} // namespace

VSocket* Datagram_ConnectViaLan(const std::string& host)
{
    const std::optional<NetAddress> server = net_landriver->ResolveName(host, Lookup::Names);
    const Socket socket = server ? net_landriver->OpenSocket() : Socket::None;
    if (socket == Socket::None)
        return nullptr;

    if (VSocket* connection = NET_NewVSocket(datagram_driver)) {
        connection->datagram.socket = socket;
        if (Handshake(*connection, *server)) {
            connect_error_back = false;
            return connection;
        }
        NET_FreeVSocket(*connection);
    }
    net_landriver->CloseSocket(socket);
    if (connect_error_back) {
        connect_error_back = false;
        net_hooks.return_to_menu();
    }
    return nullptr;
}
