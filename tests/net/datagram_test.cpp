// Connections: their bytes, their timers, and their delivery over a terrible link.
#include "net/datagram.h"
#include "net/fixture.h"

#include <random>

namespace {

std::string Packet(uint32_t flags, uint32_t sequence, const std::string& data = "")
{
    // The eight-byte header holds the flags in the upper half of its first word and the whole
    // length, header included, in the lower, then the sequence. Packet(DATA, 2) with 1024 bytes
    // begins with 0x00010408. A length above 65535 would spill into the flags.
    return Big(flags << 16 | (8 + data.size())) + Big(sequence) + data;
}

enum { DATA = 1, ACK = 2, LAST = 9, UNRELIABLE = 0x10 };

class Connection : public testing::Test {
protected:
    void SetUp() override
    {
        StartSimulatedNet();
        wire = SimulatedWire(2);
        connection = wire.Join();
        ASSERT_TRUE(connection);
    }

    Wire wire{};
    VSocket* connection = nullptr;
};

// The keepalive that the connection was offered with went first, as sequence 0.
TEST_F(Connection, CutsMessagesIntoFragmentsAndResendsThemEachSecond)
{
    const std::string full(1024, 'x');
    NET_SendMessage(connection, Message(full));
    EXPECT_EQ(wire.Read(), "\0\x09\x04\x08\0\0\0\1"s + full);
    wire.Write("\0\2\0\x08\0\0\0\1"s);
    Receive(connection);
    ASSERT_TRUE(NET_CanSendMessage(connection));

    NET_SendMessage(connection, Message(full + 'y'));
    EXPECT_EQ(wire.Read(), Packet(DATA, 2, full));
    Sim_Advance(0.99);
    wire.Write(Packet(ACK, 1)); // stale
    Receive(connection);
    EXPECT_EQ(wire.Read(), "");
    Sim_Advance(0.02);
    Receive(connection);
    EXPECT_EQ(wire.Read(), Packet(DATA, 2, full));

    // The first copy releases fragment 3. The second arrives while 3 is outstanding and must leave
    // it so, or the sender would stop resending a fragment that may be lost.
    wire.Write(Packet(ACK, 2));
    wire.Write(Packet(ACK, 2)); // must not pass for the next fragment's
    Receive(connection);
    EXPECT_EQ(wire.Read(), Packet(LAST, 3, "y"));
    EXPECT_FALSE(NET_CanSendMessage(connection));
    wire.Write(Packet(ACK, 3));
    Receive(connection);

    // An empty message still costs one packet, a bare header. It brings the sequences used to 0
    // through 4, so sendSeq is 5, and canSend is 0 because 4 is unacknowledged.
    NET_SendMessage(connection, Message(""));
    EXPECT_EQ(wire.Read(), Packet(LAST, 4));
    EXPECT_EQ(Command("net_stats \"[0:0:0:0:0:FFFF:A00:2]:" +
                      std::to_string(connection->datagram.addr.port) + '"'),
              "canSend =    0   \nsendSeq =    5   recvSeq =    0   \n\n");
}

TEST_F(Connection, IgnoresAndCountsWhatItCannotUse)
{
    // Same host, but a socket of its own and so another port. Borrowing the peer brings its
    // datagram to the connection's socket, where only the sender's address tells it apart.
    Wire stranger = SimulatedWire(2);
    stranger.peer = wire.peer;
    stranger.Write(Packet(LAST, 0, "from another port"));
    wire.Write("short");
    wire.Write(Control("\1long enough"));
    // A declared length of 7 is less than the header; the next packet declares 10 where only 9
    // bytes arrive.
    wire.Write(Big(0x00090007) + Big(0));
    wire.Write(Big(0x0009000A) + Big(0) + "x");
    wire.Write(Packet(0x40, 0, "unknown flag"));
    wire.Write(Packet(DATA, 0, "one "));
    wire.Write(Packet(DATA, 0, "again "));
    wire.Write(Packet(LAST, 1, "two") + "padding");
    EXPECT_EQ(Receive(connection), "reliable one two");
    // The repeated fragment is acknowledged again though its data is discarded, since a sender
    // that missed the first acknowledgement would go on resending.
    for (const int sequence : {0, 0, 1})
        EXPECT_EQ(wire.Read(), Packet(ACK, sequence));

    // Unreliable packets have a sequence of their own. A gap is accepted, but 4 after 5 is too
    // old, and that call returns nothing although 6 is already waiting.
    for (const int sequence : {2, 5, 4, 6})
        wire.Write(Packet(UNRELIABLE, sequence, std::to_string(sequence)));
    for (const char* expected : {"unreliable 2", "unreliable 5", "nothing", "unreliable 6"})
        EXPECT_EQ(Receive(connection), expected);

    NET_SendUnreliableMessage(connection, Message("hi"));
    EXPECT_EQ(wire.Read(), "\0\x10\0\x0a\0\0\0\0hi"s);
    // The dropped count matches the unreliable numbers skipped: 0 and 1 before 2, then 3 and 4
    // before 5; the late 4 does not reduce it. The acknowledgements sent are not among
    // packetsSent.
    EXPECT_EQ(Command("net_stats"), "unreliable messages sent   = 1\n"
                                    "unreliable messages recv   = 3\n"
                                    "reliable messages sent     = 0\n"
                                    "reliable messages received = 1\n"
                                    "packetsSent                = 2\n" // and the keepalive
                                    "packetsReSent              = 0\n"
                                    "packetsReceived            = 11\n" // and its acknowledgement
                                    "receivedDuplicateCount     = 1\n"
                                    "shortPacketCount           = 1\n"
                                    "droppedDatagrams           = 4\n");
}

TEST_F(Connection, IsLostForGoodWhenAMessagePassesSixteenMegabytes)
{
    // 512 fragments of 32768 bytes make 16777216, exactly the limit, and are still accepted. The
    // single byte of sequence 512 goes over it, and the second attempt shows that the connection
    // does not recover.
    const std::string data(32768, 'x');
    for (int sequence = 0; sequence < 512; ++sequence) {
        wire.Write(Packet(DATA, sequence, data));
        ASSERT_EQ(Receive(connection), "nothing");
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        wire.Write(Packet(LAST, 512, "x"));
        EXPECT_EQ(Receive(connection), "lost");
    }
}

TEST_F(Connection, ClosesAfterLongSilenceAndIsNotHandedOutAgainAtOnce)
{
    Sim_Advance(299);
    // Even an empty unreliable packet restarts the silence. The next 299 seconds are therefore
    // survived, and 2 more make 301 and end it.
    wire.Write(Packet(UNRELIABLE, 0));
    Receive(connection);
    Sim_Advance(299);
    EXPECT_EQ(Receive(connection), "nothing");
    Sim_Advance(2);
    EXPECT_EQ(Receive(connection), "lost");

    // The caller still holds the old pointer, so a newcomer given the same socket would get mixed
    // up with the lost connection.
    EXPECT_NE(SimulatedWire(3).Join(), connection);
    EXPECT_EQ(OutputOf([&] {
                  EXPECT_EQ(Receive(connection), "lost");
                  EXPECT_FALSE(NET_SendUnreliableMessage(connection, {}));
                  EXPECT_FALSE(NET_MaxUnreliableMessageSize(connection));
                  EXPECT_FALSE(NET_CanSendMessage(connection));
                  NET_Close(connection);
              }),
              "NET_GetMessage: disconnected socket\nNET_SendMessage: disconnected socket\n"
              "NET_MaxUnreliableMessageSize: disconnected socket\n");
}

TEST_F(Connection, SendToAllWaitsForEachClientButOnlyFiveSeconds)
{
    SimulatedClient busy(3);
    VSocket* const clients[] = {Admit(busy), connection};

    sim_link.latency = 0.2;
    std::vector<std::string> heard;
    // Waiting advances the simulated clock, whose ticks let the busy client read and acknowledge.
    // Without them it would never answer.
    sim_clock.tick = [&] {
        if (Datagram_GetMessage(busy.connection) == NetResult::Reliable)
            heard.emplace_back(AsText(net_message.data));
    };
    // One trip takes 0.2 seconds. This message and its acknowledgement need 0.4 before "first" may
    // go, which needs another 0.4: together 0.8.
    NET_SendMessage(clients[0], Message("earlier"));
    double start = sim_clock.now;
    EXPECT_EQ(NET_SendToAll(Message("first"), std::span(clients, 1)), 0);
    EXPECT_NEAR(sim_clock.now - start, 0.8, 0.05);

    start = sim_clock.now;
    EXPECT_EQ(NET_SendToAll(Message("second"), clients), 1); // the wire never acknowledges
    EXPECT_NEAR(sim_clock.now - start, 5, 0.01);
    EXPECT_THAT(heard, testing::ElementsAre("earlier", "first", "second"));

    Datagram_End(*connection); // the driver reports it lost from now on, and it is not waited for
    start = sim_clock.now;
    EXPECT_EQ(NET_SendToAll(Message("third"), std::span(clients + 1, 1)), 1);
    EXPECT_LT(sim_clock.now - start, 0.1);
}

// One end of a connection that sends the script and a counter, and checks the other's.
struct Talker {
    VSocket& connection;
    const std::vector<Bytes>& script;
    size_t sent = 0;
    size_t received = 0;
    int ticks = 0;
    int newest_tick = -1;
    int ticks_received = 0;

    void Step()
    {
        for (NetResult result; (result = Datagram_GetMessage(connection)) != NetResult::Nothing;) {
            ASSERT_NE(result, NetResult::Lost);
            if (result == NetResult::Reliable) {
                ASSERT_LT(received, script.size());
                ASSERT_TRUE(net_message.data == script[received++]);
            } else {
                MSG_BeginReading();
                const int tick = MSG_ReadLong();
                // The exchange stores the new tick and yields the previous one. Strictly greater
                // refuses repeats as well as late arrivals.
                ASSERT_GT(tick, std::exchange(newest_tick, tick));
                ++ticks_received;
            }
        }
        if (sent < script.size() && Datagram_CanSendMessage(connection))
            Datagram_SendMessage(connection, script[sent++]);
        Datagram_SendUnreliableMessage(connection, AsBytes(Little(ticks++)));
    }
};

class TerribleLink : public testing::TestWithParam<unsigned> {};

TEST_P(TerribleLink, DeliversReliableMessagesOnceAndUnreliableOnesNeverLate)
{
    StartSimulatedNet({"-listen"}, GetParam());
    SimulatedClient client(2);
    VSocket* accepted = Admit(client);
    ASSERT_TRUE(accepted);
    // Set only once the connection stands, because Admit tries each step just once. A round trip
    // takes about 2 seconds against a resend each second, so even packets that are not lost get
    // repeated.
    sim_link = {.loss = 0.25, .duplicates = 0.25, .latency = 1, .jitter = 0.2};

    std::mt19937 generator(GetParam());
    std::vector<Bytes> script;
    for (const int size : {0, 1, 1023, 1024, 1025, 0, 2048, 200 * 1024, 8000, 5}) {
        script.emplace_back(size);
        // std::ref keeps one generator running; a copy would start every message from the same
        // state.
        std::ranges::generate(script.back(), std::ref(generator));
    }

    Talker ends[] = {{*accepted, script}, {client.connection, script}};
    const auto finished = [&](const Talker& end) { return end.received == script.size(); };
    // The count falls only in steps where both ends have received everything, as the bool
    // subtracts 0 or 1. Those 200 steps, 10 seconds, let the last acknowledgements arrive, without
    // which canSend below would be false.
    for (int steps_left = 200; steps_left > 0; steps_left -= std::ranges::all_of(ends, finished)) {
        ASSERT_LT(ends[0].ticks, 100'000) << "stalled";
        Sim_Advance(0.05);
        NET_UpdateTime();
        for (Talker& end : ends)
            ASSERT_NO_FATAL_FAILURE(end.Step());
    }
    for (const Talker& end : ends) {
        EXPECT_TRUE(end.connection.canSend);
        EXPECT_GT(end.ticks_received, end.ticks / 4);
    }
    EXPECT_GT(net_counters.packetsReSent, 0u);
    EXPECT_GT(net_counters.receivedDuplicateCount, 0u);
}

INSTANTIATE_TEST_SUITE_P(Seeds, TerribleLink, testing::Values(1, 2, 3));

TEST_F(Connection, NoDatagramFromOneHostDisturbsAnother)
{
    Wire vandal = SimulatedWire(3);
    VSocket* vandals = vandal.Join();
    const Wire to_accept_socket = SimulatedWire(4);
    Wire to_victim = SimulatedWire(4);
    to_victim.peer = wire.peer;
    players = {{.connection = connection}};

    std::mt19937 generator(1);
    for (uint32_t round = 0; round < 5000; ++round) {
        std::string noise(generator() % 24, 0);
        std::ranges::generate(noise, std::ref(generator));
        // Bare noise, noise behind a well-formed header with small flags and sequences, and noise
        // as a control request whose first byte is 0 to 5, with the word from CONNECT_REQUEST in
        // odd rounds only.
        const std::string datagrams[] = {
            noise,
            Packet(generator() % 32, generator() % 4, noise),
            Control(char(generator() % 6) + (round % 2 ? "VORAK\0"s : "") + noise),
        };
        for (const std::string& datagram : datagrams) {
            for (const Wire& route : {vandal, to_accept_socket, to_victim})
                route.Write(datagram);
            NET_CheckNewConnections();
            NET_GetMessage(vandals);
        }
        // Sequences must follow on exactly: had a forged packet been taken for the wire's, this
        // one would no longer be the next expected.
        wire.Write(Packet(LAST, round, "intact"));
        ASSERT_EQ(Receive(connection), "reliable intact");
    }
}

} // namespace
