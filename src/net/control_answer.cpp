// A listening server's answers to control requests. Whatever is malformed gets none.
#include "core/math.h"
#include "net/address.h"
#include "net/control.h"
#include "net/datagram.h"
#include "net/driver.h"
#include "net/hooks.h"

#include <algorithm>

namespace {

// For this long, a repeated request means that the acceptance was lost.
constexpr double REPEATED_REQUEST_SECONDS = 2;

// Requests answered in one round of calls, the calls that end with no new connection. A server asks
// once a frame, and answers everything that has come since, but a flood costs it no more than this.
constexpr int MAX_REQUESTS_PER_ROUND = 64;

int requests_left = MAX_REQUESTS_PER_ROUND;

// Its fields are in net_message.
struct Request {
    Socket socket;
    NetAddress sender;

    void Answer(ControlPacket packet) const { packet.SendTo(socket, sender); }
};

void AnswerServerInfo(const Request& request)
{
    if (MSG_ReadString() != CTRL_GAME_NAME)
        return;
    const ServerSummary server = net_hooks.describe_server();
    request.Answer(ControlPacket(CTRL_REP_SERVER_INFO)
                       .String(WINS_AddressToText(net_landriver->GetSocketAddress(request.socket)))
                       .String(hostname.string)
                       .String(server.map)
                       .Byte(net_activeconnections)
                       .Byte(server.maxclients)
                       .Byte(CTRL_PROTOCOL_VERSION));
}

void AnswerPlayerInfo(const Request& request)
{
    const int number = MSG_ReadByte();
    const std::vector<PlayerSummary> players = net_hooks.list_players();
    if (number < 0 || number >= std::ssize(players))
        return;
    const PlayerSummary& player = players[number];
    request.Answer(ControlPacket(CTRL_REP_PLAYER_INFO)
                       .Byte(number)
                       .String(player.name)
                       .Long(player.colors)
                       .Long(player.frags)
                       .Long(ToInt(net_time - player.connection->connectTime))
                       .String(player.connection->address));
}

void AnswerRuleInfo(const Request& request)
{
    const std::string& name = MSG_ReadString();
    const Cvar* previous = Cvar_FindVar(name);
    if (!previous && !name.empty())
        return;
    ControlPacket reply(CTRL_REP_RULE_INFO);
    if (const Cvar* rule = Cvar_NextServerVariable(previous))
        reply.String(rule->name).String(rule->string);
    request.Answer(reply);
}

void Accept(const Request& request, const VSocket& connection)
{
    const int port = net_landriver->GetSocketAddress(connection.datagram.socket).port;
    request.Answer(ControlPacket(CTRL_REP_ACCEPT).Long(port));
}

void Reject(const Request& request, std::string_view reason)
{
    request.Answer(ControlPacket(CTRL_REP_REJECT).String(reason));
}

// A request from the port of a connection made moments ago means that the acceptance was lost. A
// host may hold a connection on each of its ports, as players behind one router do, and since a
// request's sender may be forged, none of them that is still heard from is ever ended by one. A
// silent one belongs to a player whose game has restarted: it is closed, and his next try is
// served once the server has dropped his former self.
bool HandleKnownHost(const Request& request)
{
    VSocket* silent = nullptr;
    for (VSocket* connection : net_activesockets) {
        if (connection->driver != &datagram_driver)
            continue;
        const AddressMatch match = WINS_CompareAddresses(request.sender, connection->datagram.addr);
        if (match == AddressMatch::Same) {
            if (net_time - connection->connectTime < REPEATED_REQUEST_SECONDS)
                Accept(request, *connection);
            else if (!Datagram_IsAlive(*connection))
                NET_Close(connection);
            return true;
        }
        if (match == AddressMatch::SameHost && !silent && !Datagram_IsAlive(*connection))
            silent = connection;
    }
    NET_Close(silent);
    return silent != nullptr;
}

// The connection that a newcomer takes over when the server is full: the oldest of those that
// have never answered, which may be a stranger's forgery. One that has answered is somebody's.
VSocket* OldestUnanswered()
{
    const auto unanswered = [](const VSocket* connection) {
        return connection->driver == &datagram_driver && connection->datagram.accepted &&
               !connection->datagram.answered;
    };
    const auto oldest = std::ranges::find_if(net_activesockets.rbegin(), net_activesockets.rend(),
                                             unanswered); // the list is newest first
    return oldest != net_activesockets.rend() ? *oldest : nullptr;
}

VSocket* AnswerConnect(const Request& request)
{
    if (MSG_ReadString() != CTRL_GAME_NAME)
        return nullptr;
    if (MSG_ReadByte() != CTRL_PROTOCOL_VERSION) {
        Reject(request, "Incompatible version.\n");
        return nullptr;
    }
    if (HandleKnownHost(request))
        return nullptr;

    VSocket* connection = NET_NewVSocket(datagram_driver);
    if (VSocket* displaced = connection ? nullptr : OldestUnanswered())
        connection = &NET_ReplaceVSocket(*displaced);
    if (!connection) {
        Reject(request, "Server is full.\n");
        return nullptr;
    }
    connection->datagram.socket = net_landriver->OpenSocket();
    if (connection->datagram.socket == Socket::None) {
        NET_FreeVSocket(*connection);
        return nullptr;
    }
    connection->datagram.addr = request.sender;
    connection->datagram.accepted = true;
    connection->datagram.lastHeardTime = net_time;
    connection->address = WINS_AddressToText(request.sender);
    Accept(request, *connection);
    return connection;
}

VSocket* Answer(const Request& request, const Datagram& datagram)
{
    switch (Datagram_OpenControlPacket(datagram).value_or(-1)) {
    case CTRL_REQ_CONNECT: return AnswerConnect(request);
    case CTRL_REQ_SERVER_INFO: AnswerServerInfo(request); break;
    case CTRL_REQ_PLAYER_INFO: AnswerPlayerInfo(request); break;
    case CTRL_REQ_RULE_INFO: AnswerRuleInfo(request); break;
    default: break;
    }
    return nullptr;
}

} // namespace

VSocket* Datagram_AnswerControlRequest()
{
    const Socket socket = net_landriver->CheckNewConnections();
    for (Datagram datagram; socket != Socket::None && requests_left > 0 &&
                            net_landriver->Read(socket, datagram) == Transfer::Done;) {
        --requests_left;
        if (VSocket* connection = Answer({socket, datagram.sender}, datagram))
            return connection;
    }
    requests_left = MAX_REQUESTS_PER_ROUND; // the round is over
    return nullptr;
}
