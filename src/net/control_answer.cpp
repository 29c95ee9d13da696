// A listening server's answers to control requests. Whatever is malformed gets none.
#include "core/math.h"
#include "net/address.h"
#include "net/control.h"
#include "net/driver.h"
#include "net/hooks.h"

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

// A host has one connection at most. Asking for another ends the old one, and the client's next try
// is served once the server has dropped its former self.
bool HandleKnownHost(const Request& request)
{
    for (VSocket* connection : net_activesockets) {
        const AddressMatch match = WINS_CompareAddresses(request.sender, connection->datagram.addr);
        if (connection->driver != &datagram_driver || match == AddressMatch::Different)
            continue;
        if (match == AddressMatch::Same &&
            net_time - connection->connectTime < REPEATED_REQUEST_SECONDS)
            Accept(request, *connection);
        else
            NET_Close(connection);
        return true;
    }
    return false;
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
