// The commands "test" and "test2", which ask a server for its players and for its rules.
#include "core/command.h"
#include "core/console.h"
#include "net/control.h"
#include "net/driver.h"
#include "net/protocol.h"
#include "net/search.h"

#include <utility>

namespace {

constexpr int PLAYER_POLLS = 20;
constexpr double PLAYER_POLL_INTERVAL = 0.1;
constexpr double RULE_POLL_INTERVAL = 0.05;
constexpr double RULE_PATIENCE = 2; // seconds without a reply

// Each command has one, and does nothing while its socket is open.
struct Query {
    Socket socket = Socket::None;
    NetAddress server;
    int max_users = 0;

    // `host` is a name in the host cache or an address.
    bool Begin(const std::string& host)
    {
        if (socket != Socket::None || !net_tcpipavailable)
            return false;
        const HostCacheEntry* known = NET_FindCachedHost(host);
        if (known && known->driver == &datagram_driver) {
            server = known->addr;
            server.family = AddressFamily::IPv6; // it was heard on the IPv4 control socket
            max_users = known->maxUsers;
        } else if (const auto resolved = net_landriver->ResolveName(host, Lookup::Names)) {
            server = *resolved;
            max_users = MAX_SCOREBOARD;
        } else {
            return false;
        }
        socket = net_landriver->OpenSocket();
        return socket != Socket::None;
    }

    void End() { net_landriver->CloseSocket(std::exchange(socket, Socket::None)); }
};

Query player_query;
int player_polls_left = 0;

Query rule_query;
double rule_deadline = 0;

void PrintPlayer()
{
    MSG_ReadByte();                                  // the number that was asked for
    const auto name = std::string(MSG_ReadString()); // a copy: the next read reuses the text
    const int colors = MSG_ReadLong();
    const int frags = MSG_ReadLong();
    const int seconds = MSG_ReadLong();
    Con_Printf("%s\n  frags:%3i  colors:%u %u  time:%u\n  %s\n", name.c_str(), frags, colors >> 4,
               colors & 15, seconds / 60, MSG_ReadString().c_str());
}

void PollPlayers()
{
    for (Datagram datagram; net_landriver->Read(player_query.socket, datagram) == Transfer::Done;) {
        const std::optional<int> code = Datagram_OpenControlPacket(datagram);
        if (!code)
            break;
        if (code != CTRL_REP_PLAYER_INFO) {
            Con_Printf("Unexpected repsonse to Player Info request\n");
            player_query.End();
            return;
        }
        PrintPlayer();
    }
    if (--player_polls_left > 0)
        NET_SchedulePollProcedure(PollPlayers, PLAYER_POLL_INTERVAL);
    else
        player_query.End();
}

void RequestRuleAfter(std::string_view name)
{
    ControlPacket(CTRL_REQ_RULE_INFO).String(name).SendTo(rule_query.socket, rule_query.server);
    rule_deadline = NET_UpdateTime() + RULE_PATIENCE;
}

// Returns whether the query goes on.
bool ReadRule()
{
    Datagram datagram;
    if (net_landriver->Read(rule_query.socket, datagram) != Transfer::Done ||
        datagram.bytes.size() < CTRL_HEADER_SIZE)
        return net_time < rule_deadline;

    if (Datagram_OpenControlPacket(datagram) != CTRL_REP_RULE_INFO) {
        Con_Printf("Unexpected repsonse to Rule Info request\n");
        return false;
    }
    const auto name = std::string(MSG_ReadString()); // a copy: the next read reuses the text
    if (name.empty())
        return false;
    Con_Printf("%-16.16s  %-16.16s\n", name.c_str(), MSG_ReadString().c_str());
    RequestRuleAfter(name);
    return true;
}

void PollRules()
{
    if (ReadRule())
        NET_SchedulePollProcedure(PollRules, RULE_POLL_INTERVAL);
    else
        rule_query.End();
}

} // namespace

void NET_Test_f()
{
    if (!player_query.Begin(Cmd_Argv(1)))
        return;
    for (int player = 0; player < player_query.max_users; ++player) {
        ControlPacket(CTRL_REQ_PLAYER_INFO)
            .Byte(player)
            .SendTo(player_query.socket, player_query.server);
    }
    player_polls_left = PLAYER_POLLS;
    NET_SchedulePollProcedure(PollPlayers, PLAYER_POLL_INTERVAL);
}

void NET_Test2_f()
{
    if (!rule_query.Begin(Cmd_Argv(1)))
        return;
    RequestRuleAfter("");
    NET_SchedulePollProcedure(PollRules, RULE_POLL_INTERVAL);
}
