// The UDP driver on real sockets. The layer talks to itself: its server side runs in the ticks.
#include "net/address.h"
#include "net/fixture.h"
#include "net/search.h"
#include "support/name_server.h"

#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

std::string Resolve(const std::string& text)
{
    const std::optional<NetAddress> address = net_landriver->ResolveName(text, Lookup::Literal);
    return address ? WINS_AddressToText(*address) : "refused";
}

void Shell(const std::string& command)
{
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// From a client that has just joined, whose first word is an empty message, and back: the
// keepalive that the server offered the connection with, the largest unreliable message and a
// reliable one of several fragments.
void ExpectTraffic(VSocket* one, VSocket* other)
{
    ASSERT_TRUE(one && other);
    EXPECT_EQ(Receive(other), "unreliable ");
    EXPECT_EQ(Receive(one), "reliable \x01");
    for (int direction = 0; direction < 2; ++direction, std::swap(one, other)) {
        const std::string largest(NET_MaxUnreliableMessageSize(one).value(), 'u');
        EXPECT_EQ(largest.size(), 65499u);
        EXPECT_TRUE(NET_SendUnreliableMessage(one, Message(largest)));
        EXPECT_TRUE(Receive(other) == "unreliable " + largest);

        const std::string text(3000, 'r');
        NET_SendMessage(one, Message(text));
        for (const std::string& expected : {"nothing"s, "nothing"s, "reliable " + text}) {
            EXPECT_TRUE(Receive(other) == expected);
            Receive(one);
        }
        EXPECT_TRUE(NET_CanSendMessage(one));
    }
}

TEST(Udp, ConnectsOverIPv4AndIPv6)
{
    StartNet();
    server.active = false;
    Shell("ip -6 address add 2001:db8::7/64 dev lo nodad");
    VSocket* accepted = nullptr;
    sim_clock.tick = [&] { accepted = accepted ? accepted : NET_CheckNewConnections(); };

    const std::pair<const char*, const char*> cases[] = {
        {"127.0.0.1", "[0:0:0:0:0:ffff:7f00:1]:"},
        {"::1", "[0:0:0:0:0:0:0:1]:"},
        {"2001:db8::7", "[2001:db8:0:0:0:0:0:7]:"},
    };
    for (const auto& [host, seen_as] : cases) {
        SCOPED_TRACE(host);
        VSocket* client = NET_Connect(host);
        Sim_Advance(0.05); // for the server to read the client's answer
        ASSERT_NO_FATAL_FAILURE(ExpectTraffic(client, accepted));
        EXPECT_THAT(accepted->address, testing::StartsWith(seen_as));
        NET_Close(client);
        NET_Close(std::exchange(accepted, nullptr));
    }
}

TEST(Udp, EmptyAndHugeDatagramsAndAVanishedPeerBlockNothing)
{
    StartNet();
    Wire wire{net_landriver->OpenSocket(), *net_landriver->ResolveName("::1", Lookup::Literal)};
    wire.Write(std::string(65527, '\x80'));
    EXPECT_FALSE(NET_CheckNewConnections());
    wire.Write("");
    VSocket* connection = wire.Join();
    ASSERT_TRUE(connection);

    wire.Write("");
    wire.Write("\0\x09\0\x0a\0\0\0\0hi"s);
    EXPECT_EQ(Receive(connection), "reliable hi");
    EXPECT_EQ(wire.Read(), "\0\2\0\x08\0\0\0\0"s);

    net_landriver->CloseSocket(wire.socket);
    EXPECT_TRUE(NET_SendUnreliableMessage(connection, {}));
    EXPECT_EQ(Receive(connection), "nothing");
}

// A second network, 10.7.0.2, linked to this one, 10.7.0.1. A socket belongs to the namespace of
// the thread that opened it, and the ticks open and serve the engine's server in the far one.
struct FarNetwork {
    int here = open("/proc/self/ns/net", O_RDONLY);
    int there = -1;

    FarNetwork()
    {
        EXPECT_EQ(unshare(CLONE_NEWNET), 0);
        there = open("/proc/self/ns/net", O_RDONLY);
        Shell(COM_FormatTemp("ip link add far type veth peer name near netns /proc/%d/fd/%d && "
                             "ip address add 10.7.0.2/24 dev far && ip link set far up",
                             getpid(), here));
        setns(here, CLONE_NEWNET);
        Shell("ip address add 10.7.0.1/24 dev near && ip link set near up && "
              "ip route add default dev near");
        for (const int side : {there, here}) { // the kernel brings links up in the background
            setns(side, CLONE_NEWNET);
            Shell("timeout 60 sh -c 'until ip link | grep -q \"state UP\"; do :; done'");
        }
    }

    // Has the ticks run a server named Far there, whose latest new connection this keeps.
    void Serve()
    {
        Cvar_Set("hostname", "Far");
        server.active = false;
        sim_clock.tick = [this] {
            setns(there, CLONE_NEWNET);
            Cmd_ExecuteString("listen 1", CommandSource::Console);
            if (VSocket* connection = NET_CheckNewConnections())
                accepted = connection;
            setns(here, CLONE_NEWNET);
        };
        Sim_Advance(0.1);
    }

    VSocket* accepted = nullptr;
};

TEST(Udp, FindsQueriesAndJoinsAServerInAnotherNamespace)
{
    FarNetwork network;
    static Cvar rule{"rule", "7", CVAR_SERVER};
    Cvar_RegisterVariable(rule);
    StartNet({"-ip", "10.7.0.1"});
    network.Serve();

    EXPECT_THAT(Command("slist", 1.7), HasSubstr("Far             harbour          0/ 4\n=="));
    ASSERT_EQ(net_hostcache.size(), 1u);
    EXPECT_EQ(net_hostcache[0].addressText, "10.7.0.2:26000");
    EXPECT_THAT(Command("test2 far", 0.5), HasSubstr("rule              7"));

    VSocket* client = NET_Connect("far");
    Sim_Advance(0.05);
    ExpectTraffic(client, network.accepted);
    players = {{"Ada", 0, 3, network.accepted}};
    EXPECT_THAT(Command("test far", 0.5),
                HasSubstr("Ada\n  frags:  3  colors:0 0  time:0\n  [0:0:0:0:0:ffff:a07:1]:"));
}

TEST(Udp, CompletesDottedAddressesFromItsOwn)
{
    StartNet({"-ip", "192.168.1.20"});
    const std::pair<const char*, const char*> cases[] = {
        {"5", "[0:0:0:0:0:ffff:c0a8:105]:26000"},
        {"2.5:99", "[0:0:0:0:0:ffff:c0a8:205]:99"},
        {"7..", "[0:0:0:0:0:ffff:c007:0]:26000"},
        {"10.0.0.255", "[0:0:0:0:0:ffff:a00:ff]:26000"},
        {"2001:db8::1", "[2001:db8:0:0:0:0:0:1]:26000"},
        {"0001.5", "refused"},
        {"256", "refused"},
        {"1.2.3.4.5", "refused"},
        {"1x", "refused"},
        {"localhost", "refused"}, // not a literal
        {"", "refused"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Resolve(text), expected) << text;
    EXPECT_TRUE(net_landriver->ResolveName("localhost", Lookup::Names));
}

TEST(Udp, ANameThatBeginsWithADigitIsLookedUpAndOnlyANumberIsCompleted)
{
    const std::pair<const char*, bool> texts[] = {
        {"5", true},
        {"1.5:26001", true},
        {"10.0.0.5", true},
        {"7..", true},
        {"2fort.example", false},
        {"2fort", false},
        {"1x", false},
        {"2001:db8::1", false},
        {"1:2:3", false},
        {".5", false},
        {":5", false},
        {"", false},
    };
    for (const auto& [text, partial] : texts)
        EXPECT_EQ(NET_IsPartialAddress(text), partial) << text;

    // A resolver of our own: this process's view of the hosts file.
    ASSERT_EQ(unshare(CLONE_NEWNS), 0);
    ASSERT_EQ(mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0);
    const TempDir dir;
    dir.Write("hosts", "10.7.0.9 2fort.example\n");
    ASSERT_EQ(mount((dir.Path() + "/hosts").c_str(), "/etc/hosts", nullptr, MS_BIND, nullptr), 0);
    StartNet({"-ip", "192.168.1.20"});
    const auto named = [](const char* text) {
        const std::optional<NetAddress> address = net_landriver->ResolveName(text, Lookup::Names);
        return address ? WINS_AddressToText(*address) : "refused";
    };
    EXPECT_EQ(named("2fort.example"), "[0:0:0:0:0:ffff:a07:9]:26000");
    EXPECT_EQ(named("9"), "[0:0:0:0:0:ffff:c0a8:109]:26000");
}

// Behind a name server that does not answer, on this namespace's own loopback device.
TEST(Udp, AJoinWaitsAboutASecondAtMostForTheServersName)
{
    SilentNameServer name_server;
    StartNet({"-listen", "-ip", "127.0.0.1"});
    server.active = false;
    VSocket* accepted = nullptr;
    sim_clock.tick = [&] { accepted = accepted ? accepted : NET_CheckNewConnections(); };
    const auto start = std::chrono::steady_clock::now();
    VSocket* client = NET_Connect("127.0.0.1");
    const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - start;
    EXPECT_LT(waited.count(), 2.5);
    ASSERT_TRUE(client);
    EXPECT_EQ(client->address, "[0:0:0:0:0:ffff:7f00:1]:26000");

    // The lookup that the join left behind gets its answer after all: there is no such name.
    EXPECT_GT(name_server.Refuse(), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Sim_Advance(0.05);
    ExpectTraffic(client, accepted);
}

// The machine's own address comes from a lookup of its name, which must not hold anything up.
TEST(Udp, StartsAtOnceBehindASilentNameServerFindsServersAndTakesItsLateAnswer)
{
    SilentNameServer name_server; // before any thread starts
    FarNetwork network;
    const auto start = std::chrono::steady_clock::now();
    StartNet({"-listen"});
    Cmd_ExecuteString("listen 0", CommandSource::Console);
    Cmd_ExecuteString("listen 1", CommandSource::Console); // looks for the address again
    const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - start;
    EXPECT_LT(waited.count(), 1.5);
    EXPECT_EQ(net_tcpipaddress, "");
    EXPECT_EQ(hostname.string, "lonely-machine");

    Cmd_ExecuteString("listen 0", CommandSource::Console);
    network.Serve();
    EXPECT_THAT(Command("slist", 1.7), HasSubstr("Far             harbour          0/ 4\n=="));

    // Whatever reads the address next takes the late answer.
    EXPECT_EQ(name_server.Answer({10, 7, 0, 1}), 2); // one lookup, for both families
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(Resolve("5"), "[0:0:0:0:0:ffff:a07:5]:26000");
    EXPECT_EQ(NET_LocalAddressText(), "10.7.0.1");
    EXPECT_EQ(name_server.Answer({10, 7, 0, 1}), 0); // and none since
}

TEST(Udp, WithoutAnIPv4AddressOnlyWholeOnesResolve)
{
    StartNet({"-ip", "fd00::1"});
    EXPECT_EQ(hostname.string, "fd00::1");
    EXPECT_EQ(Resolve("1.2.3"), "refused");
    EXPECT_EQ(Resolve("1.2.3.4"), "[0:0:0:0:0:ffff:102:304]:26000");
}

TEST(Udp, NamesTheHostAfterTheMachine)
{
    ASSERT_EQ(unshare(CLONE_NEWUTS), 0);
    StartNet({"-nolan"});
    const std::pair<std::string, const char*> cases[] = {
        {"tower.example", "tower"},
        {"abcdefghijklmnopqrst", "abcdefghijklmno"},
        {"10.20.30.40", "10.20.30.40"},
    };
    for (const auto& [machine, expected] : cases) {
        ASSERT_EQ(sethostname(machine.data(), machine.size()), 0);
        Cvar_Set("hostname", "UNNAMED");
        udp_driver.Init();
        udp_driver.Shutdown();
        EXPECT_EQ(hostname.string, expected);
    }
    EXPECT_EQ(net_tcpipaddress, "10.20.30.40");
}

TEST(Udp, BadOptionsAndATakenPortAreFatal)
{
    EXPECT_EQ(FatalErrorOf([] { StartNet({"-port"}); }),
              "NET_Init: you must specify a number after -port");
    EXPECT_EQ(FatalErrorOf([] { StartNet({"-ip", "1.2.3"}); }), "1.2.3 is not a valid IP address");
    ASSERT_TRUE(Sys_BindSocket(Sys_OpenSocket(AddressFamily::IPv6), {.port = 26000}));
    EXPECT_EQ(FatalErrorOf([] { udp_driver.Listen(true); }),
              "Unable to bind to [0:0:0:0:0:0:0:0]:26000");
}

} // namespace
