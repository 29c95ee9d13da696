// The targets for what the other end sends: a server's messages, and a client's datagrams.
#include "core/command.h"
#include "core/filesystem.h"
#include "core/scoped.h"
#include "fuzz/engine.h"
#include "fuzz/target.h"
#include "host/host.h"
#include "net/control.h"
#include "net/datagram.h"
#include "net/protocol.h"
#include "scene/scene.h"
#include "server/protocol_choice.h"
#include "server/server.h"
#include "simulation/clock.h"
#include "simulation/lan.h"

using namespace std::string_literals;

namespace {

// Plays the remote end of a connection against the engine. One target replays recorded and made-up
// server messages as a demo, one lets two simulated clients send to a dedicated server, and one
// answers the engine's own searches and connection attempts from another machine. An input is a
// row of pieces divided by a separator; the run functions cut them off the front with TakePiece,
// and the seed builders join them the same way. The server target also treats an ended server as a
// fault.
constexpr int MOST_PIECES = 64;

// Commands that the recorded game does not send.
std::vector<Bytes> RareMessages()
{
    // Each row is one message of several commands, each followed by its arguments. The first sets
    // stat 3 to 9, written as four bytes with the lowest first.
    std::vector<Bytes> messages{
        {svc_updatestat, 3, 9, 0, 0, 0, svc_killedmonster, svc_foundsecret, svc_setpause, 1},
        {svc_updatename, 0, 'A', 0, svc_updatefrags, 0, 5, 0, svc_updatecolors, 0, 0x4C},
        {svc_particle, 0, 0, 0, 0, 0, 1, 1, 1, 1, 20, 70, svc_damage, 5, 9, 0, 0, 0, 0, 0, 1},
        {svc_lightstyle, 0, 'a', 'z', 0, svc_stopsound, 9, 0, svc_cdtrack, 2, 2},
        {svc_centerprint, 'a', '\n', 'b', 0, svc_stufftext, 'b', 'f', '\n', 0, svc_intermission},
        {svc_finale, 'a', 0, svc_cutscene, 'b', 0, svc_sellscreen},
    };
    // A coordinate is two bytes in eighths of a unit, lowest byte first, so 0 and 1 make 256
    // eighths, or 32 units. The beam belongs to entity 1 and runs from (0, 0, 32) to (64, 0, 32).
    messages.push_back({svc_temp_entity, 3, 0, 0, 0, 0, 0, 1});                         // a blast
    messages.push_back({svc_temp_entity, 5, 1, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0, 0, 0, 1}); // a beam
    return messages;
}

Bytes RecordGame(bool expanded)
{
    Bytes demo;
    Trial([&] {
        Enter("record seed arena");
        // Done once the player is in the level, so the recording changes protocol on the way.
        if (expanded)
            SV_SwitchToExpanded();
        Cbuf_AddText("+attack\n");
        Simulate(2);
        Cbuf_AddText("-attack\n");
        Simulate(1);
        demo = COM_LoadFile("seed.dem").value(); // before it ends with a disconnect
        return true;
    });
    return demo;
}

std::vector<Bytes> DemoSeeds()
{
    const Bytes demo = RecordGame(false);
    std::vector<Bytes> seeds{demo, RecordGame(true)};
    // The whole recording goes in front, so that the rare message meets a client that has already
    // been through a signon.
    for (const Bytes& message : RareMessages())
        seeds.push_back(JoinPieces({demo, message}));
    return seeds;
}

// The start of a demo, and then bare messages, each of which gets a record of the right length.
bool RunDemo(ByteSpan input)
{
    const ByteSpan start = TakePiece(input);
    Bytes demo(start.begin(), start.end());
    while (!input.empty()) {
        const ByteSpan message = TakePiece(input);
        // A record is the length, three view angles and the message, so 10 bytes of message take 4
        // + 12 + 10 = 26. The length counts the message alone.
        Append(demo, static_cast<int32_t>(message.size()));
        Append(demo, Vec3{});
        demo.insert(demo.end(), message.begin(), message.end());
    }
    return Trial([&] {
        Supply("fuzz.dem", demo);
        const bool entered = Enter("timedemo fuzz"); // which takes one message in each frame
        // The limit keeps a long demo from taking too much time; a short one ends the loop by
        // itself.
        for (int frame = 0; frame < MOST_PIECES && cls.demoplayback; ++frame)
            Show(1);
        return entered;
    });
}

// The low bits of a piece's first byte. The next bit chooses which of two clients sends the rest.
enum Delivery { ToControlPort, AsDatagram, Unreliably, Reliably };
// A first byte of 6 is 4 + 2, so the newcomer sends the rest Unreliably. Higher bits are ignored,
// so every byte value means something.
constexpr int DELIVERY_MASK = 3;
constexpr int FROM_NEWCOMER = 4;

std::string Piece(int first_byte, const std::string& rest)
{
    return static_cast<char>(first_byte) + rest + std::string(PIECE_SEPARATOR);
}

std::string Command(const std::string& line)
{
    // Adding the character '\0' does append a byte, the one that ends the string in the message.
    return static_cast<char>(clc_stringcmd) + line + '\0';
}

std::string Framed(uint32_t flags, const std::string& rest)
{
    Bytes word;
    // The flags share a word with the length, which goes out in big-endian order and counts the
    // word itself: 8 bytes of content give 12.
    Append(word, BigLong(flags | static_cast<uint32_t>(sizeof(flags) + rest.size())));
    return std::string(AsText(word)) + rest;
}

std::vector<Bytes> ServerSeeds()
{
    const std::string game = std::string(CTRL_GAME_NAME) + '\0' + char{CTRL_PROTOCOL_VERSION};
    std::string control;
    // The suffix s keeps the zero bytes inside these literals, where a plain string would end at
    // the first one. Each request starts with its code.
    for (const std::string& request : {"\1" + game, "\2" + game, "\3\0"s, "\4\0"s, "\4teamplay\0"s})
        control += Piece(ToControlPort, Framed(DGFLAG_CTL, request));
    std::string signon;
    // The second client is only connected when the pieces arrive, so these lines take it through
    // the rest of the signon, in the order that this needs.
    for (const char* line : {"prespawn", "name Bob", "color 2 3", "spawn a", "begin", "kill"})
        signon += Piece(Reliably | FROM_NEWCOMER, Command(line));
    std::string commands;
    for (const char* line : {"say hi", "say_team \"a\"", "tell unconnected x", "status", "ping",
                             "god", "noclip", "fly", "give h 9", "kick # 2 x", "pause"})
        commands += Piece(Reliably, Command(line));
    // The time is a float, here 1.0 with its lowest byte first. Then come three angles of one
    // byte, three speeds of two bytes, 256 each, the buttons and the impulse.
    const std::string move = char{clc_move} + "\0\0\x80\x3f\1\2\3\0\1\0\1\0\1\3\2"s;
    // In the last seed one command is split over two datagrams, "say" and " hi", and only the
    // second has the end flag. They are numbered 3 and 4 because the three signon lines sent by
    // Visitors use 0 to 2.
    return {
        TextInput(control),
        TextInput(signon),
        TextInput(commands),
        TextInput(Piece(Unreliably, move) + Piece(Unreliably, move + char{clc_ackexpanded})),
        TextInput(Piece(AsDatagram, Framed(DGFLAG_UNRELIABLE, "\0\0\0\x09"s + move)) +
                  Piece(AsDatagram, Framed(DGFLAG_DATA, "\0\0\0\3\4say"s)) +
                  Piece(AsDatagram, Framed(DGFLAG_DATA | DGFLAG_EOM, "\0\0\0\4 hi\0"s)) +
                  Piece(AsDatagram, Framed(DGFLAG_ACK, "\0\0\0\5"s))),
    };
}

// Two clients that acknowledge whatever they are sent.
class Visitors {
public:
    Visitors()
    {
        for (SimulatedClient& client : clients_) {
            for (int frame = 0; frame < 4 && !client.Connect(); ++frame)
                Step();
        }
        // Without FROM_NEWCOMER these go out from the first client alone, and the second stays at
        // the start of its signon.
        for (const char* line : {"prespawn", "spawn", "begin"})
            Deliver(Reliably, AsBytes(Command(line)));
    }

    // Runs also when an error ends the trial early, so that sockets do not gather from input to
    // input.
    ~Visitors()
    {
        for (const SimulatedClient& client : clients_)
            net_landriver->CloseSocket(client.connection.datagram.socket);
    }

    void Deliver(int how, ByteSpan data)
    {
        VSocket& connection = clients_[how & FROM_NEWCOMER ? 1 : 0].connection;
        // The first two ways send the bytes as they are, so a piece must bring its own header, as
        // Framed makes it. The last two use the engine's datagram functions, which add one.
        switch (how & DELIVERY_MASK) {
        case ToControlPort:
            net_landriver->Write(connection.datagram.socket, data,
                                 Sim_Address(SIM_ENGINE_HOST, net_hostport));
            break;
        case AsDatagram:
            net_landriver->Write(connection.datagram.socket, data, connection.datagram.addr);
            break;
        case Unreliably: Datagram_SendUnreliableMessage(connection, data); break;
        case Reliably: Datagram_SendMessage(connection, data); break;
        }
        Step();
    }

private:
    void Step()
    {
        Simulate(1);
        for (SimulatedClient& client : clients_) {
            // Reading also handles acknowledgements. Without it a reliable message would stay open
            // on either side, and the next one would have to wait.
            while (!client.connection.disconnected &&
                   Datagram_GetMessage(client.connection) > NetResult::Nothing) {
            }
        }
    }

    std::array<SimulatedClient, 2> clients_{SimulatedClient(2), SimulatedClient(3)};
};

// One client is in the game and one has just connected. Nothing they send may end the server.
bool RunServer(ByteSpan input)
{
    return Trial([&] {
        // An odd length chooses a cooperative game, so both modes are tried without spending a
        // byte of the input on the choice.
        Cbuf_AddText(input.size() % 2 ? "coop 1; map arena\n" : "map arena\n");
        Simulate(1);
        Visitors visitors;
        // Taken before any piece is sent, so the result tells whether the set-up worked and not
        // what the input did to the clients.
        const bool joined = svs.clients[0].spawned && svs.clients[1].active;
        for (int count = 0; count < MOST_PIECES && !input.empty(); ++count) {
            // An empty piece has no first byte to read and is passed over, though it counts
            // towards the limit.
            if (const ByteSpan piece = TakePiece(input); !piece.empty())
                visitors.Deliver(piece[0], piece.subspan(1));
        }
        Simulate(2);
        if (!sv.active || !sys_error_text.empty() || host_quit)
            Fault("a client has ended the server: " + sys_error_text);
        return joined;
    });
}

// Each reply seed begins with an index into this list. Other first bytes wrap around: 7 modulo 5
// is 2, which asks "test2 2".
constexpr std::array QUESTIONS{"slist\n", "test 2\n", "test2 2\n", "connect 2\n", "connect\n"};

std::vector<Bytes> ReplySeeds()
{
    const auto reply = [](ControlCode code, const std::string& fields) {
        return Framed(DGFLAG_CTL, static_cast<char>(code) + fields) + std::string(PIECE_SEPARATOR);
    };
    // After the three strings come the number of players, the most allowed and the protocol
    // version, here 1, 4 and 3.
    const std::string info = reply(CTRL_REP_SERVER_INFO, "10.0.0.2:26000\0Pier\0arena\0\1\4\3"s);
    // An accept reply holds a port with its lowest byte first: 90 65 is 0x6590, or 26000. The seed
    // with a data message after it goes on to the first signon step.
    return {
        TextInput('\0' + info + info),
        TextInput('\1' + reply(CTRL_REP_PLAYER_INFO, "\0Ann\0\1\0\0\0\2\0\0\0\3\0\0\0here\0"s)),
        TextInput('\2' + reply(CTRL_REP_RULE_INFO, "a\0b\0"s) + reply(CTRL_REP_RULE_INFO, "")),
        TextInput('\3' + reply(CTRL_REP_REJECT, "Full.\n\0"s)),
        TextInput('\3' + reply(CTRL_REP_ACCEPT, "\x90\x65\0\0"s) +
                  Framed(DGFLAG_DATA | DGFLAG_EOM, "\0\0\0\0"s + char{svc_signonnum} + '\1')),
        TextInput('\4' + info + info + reply(CTRL_REP_ACCEPT, "\x90\x65\0\0"s)),
    };
}

// The first byte chooses what the engine asks of the network. Another machine then sends it the
// pieces, one at each tick, at the port from which it last heard.
bool RunReplies(ByteSpan input)
{
    // Opened once and kept for all inputs. It is machine 2, the one that most of the questions
    // name.
    static const Socket stranger = Sim_OpenSocket(2, net_hostport);
    if (input.empty())
        return false;
    const char* const question = QUESTIONS[input[0] % QUESTIONS.size()];
    input = input.subspan(1);
    std::optional<NetAddress> asker;
    const auto answer = [&] {
        // Empties the socket and keeps the last sender, as the engine may ask from a new port each
        // time. Until something has been heard, no piece is used up.
        for (Datagram heard; net_landriver->Read(stranger, heard) == Transfer::Done;)
            asker = heard.sender;
        if (asker && !input.empty())
            net_landriver->Write(stranger, TakePiece(input), *asker);
    };
    const ScopedValue interval(sim_clock.tick_interval, 0.1);
    // Tied to the clock because a command such as connect waits for its answer within a single
    // host frame. The function refers to locals of this call, so the old tick must be back before
    // they are gone.
    const ScopedValue tick(sim_clock.tick, std::function(answer));
    return Trial([&] {
        Cbuf_AddText(question);
        Simulate(25); // until every search and query has ended
        // True only if the engine kept asking long enough for every piece to be sent.
        return input.empty();
    });
}

} // namespace

const FuzzTarget demo_target{"demo", StartClient, DemoSeeds, RunDemo};
const FuzzTarget server_target{"server", StartDedicatedServer, ServerSeeds, RunServer};
const FuzzTarget replies_target{"replies", StartClient, ReplySeeds, RunReplies};
