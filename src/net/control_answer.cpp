// A listening server's answers to control requests. Whatever is malformed gets none.
#include "core/math.h"
#include "net/address.h"
#include "net/control.h"
#include "net/datagram.h"
#include "net/driver.h"
#include "net/hooks.h"
#include "net/offers.h"

#include <iterator>

namespace {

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

void Reject(const Request& request, std::string_view reason)
{
    request.Answer(ControlPacket(CTRL_REP_REJECT).String(reason));
}

// A host may hold a connection on each of its ports, as players behind one router do, and since a
// request's sender may be forged, none that is still heard is ever ended by one. A silent one
// belongs to a game that has stopped, or to one that no longer hears: it is told so, for in the
// second case it learns it at once. Returns false when the sender's own connection is heard, and
// the request must be a forgery or a late copy.
bool EndSilentConnectionsOfHost(const NetAddress& sender)
{
    bool own_is_heard = false;
    for (VSocket* connection : net_activesockets) {
        if (connection->driver != &datagram_driver || !connection->datagram.accepted ||
            connection->datagram.lost)
            continue;
        const AddressMatch match = WINS_CompareAddresses(sender, connection->datagram.addr);
        if (match == AddressMatch::Different)
            continue;
        if (!Datagram_IsHeard(*connection))
            Datagram_End(*connection);
        else if (match == AddressMatch::Same)
            own_is_heard = true;
    }
    return !own_is_heard;
}

void AnswerConnect(const Request& request)
{
    if (MSG_ReadString() != CTRL_GAME_NAME)
        return;
    if (MSG_ReadByte() != CTRL_PROTOCOL_VERSION) {
        Reject(request, "Incompatible version.\n");
        return;
    }
    if (!EndSilentConnectionsOfHost(request.sender) ||
        Datagram_RepeatOffer(request.socket, request.sender))
        return;
    if (!NET_HasFreePlace()) {
        Reject(request, "Server is full.\n");
        return;
    }
    Datagram_MakeOffer(request.socket, request.sender);
}

void Answer(const Request& request, const Datagram& datagram)
{
    switch (Datagram_OpenControlPacket(datagram).value_or(-1)) {
    case CTRL_REQ_CONNECT: AnswerConnect(request); break;
    case CTRL_REQ_SERVER_INFO: AnswerServerInfo(request); break;
    case CTRL_REQ_PLAYER_INFO: AnswerPlayerInfo(request); break;
    case CTRL_REQ_RULE_INFO: AnswerRuleInfo(request); break;
    default: break;
    }
}

} // namespace

VSocket* Datagram_AnswerControlRequest()
{
    const Socket socket = net_landriver->CheckNewConnections();
    for (Datagram datagram; socket != Socket::None && requests_left > 0 &&
                            net_landriver->Read(socket, datagram) == Transfer::Done;) {
        --requests_left;
        Answer({socket, datagram.sender}, datagram);
    }
    if (VSocket* connection = Datagram_TakeAnsweredOffer())
        return connection;
    requests_left = MAX_REQUESTS_PER_ROUND; // the round is over
    return nullptr;
}
