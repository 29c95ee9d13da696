// Control packets, from the server's side and from the client's.
#include "net/address.h"
#include "net/control.h"
#include "net/fixture.h"
#include "net/offers.h"
#include "net/search.h"

namespace {

// The columns are 15, 15 and 5 characters wide, and the expected rows below are cut and padded to
// fit them.
const std::string LIST_HEAD = "Server          Map             Users\n"
                              "--------------- --------------- -----\n";

// Only the two with CVAR_SERVER are rules that the server reports. It walks them from the newest
// to the oldest, so the order of registration decides the order of the answers.
Cvar older_rule{"older_rule", "1", CVAR_SERVER};
Cvar plain_setting{"plain_setting", "2"};
Cvar newer_rule{"newer_rule_with_a_long_name", "three", CVAR_SERVER};

void StartServerWithAPlayer()
{
    StartSimulatedNet();
    Cvar_RegisterVariables(older_rule, plain_setting, newer_rule);
    // The colors 0x4C are printed as 4 and 12. The clock then moves on by 125 seconds, which the
    // server reports as they are and the test command prints as 2 minutes.
    players = {{"Ada", 0x4C, -2, SimulatedWire(9, 500).Join()}};
    net_activeconnections = 1;
    Sim_Advance(125);
}

TEST(Control, ServerAnswersEachRequestExactlyOrNotAtAll)
{
    StartServerWithAPlayer();
    const std::string incompatible = Control("\x82Incompatible version.\n\0"s);
    // An empty answer means that the server stays silent. That is what it does for another game's
    // name, a player or rule that does not exist, an unknown command and a header whose length
    // does not match the datagram. Only a connect request for the right game with a missing or
    // wrong version is told why. The s suffix keeps the zero bytes inside the literals.
    const std::pair<std::string, std::string> cases[] = {
        {Control("\2VORAK\0\3"s),
         Control("\x83[0:0:0:0:0:ffff:a00:1]:26000\0UNNAMED\0harbour\0\1\4\3"s)},
        {Control("\3\0"s), Control("\x84\0Ada\0"s + Little(0x4C) + Little(-2) + Little(125) +
                                   "[0:0:0:0:0:ffff:a00:9]:500\0"s)},
        {Control("\4\0"s), Control("\x85newer_rule_with_a_long_name\0three\0"s)},
        {Control("\4plain_setting\0"s), Control("\x85older_rule\0"s + "1\0"s)},
        {Control("\4older_rule\0"s), Control("\x85")},
        {Control("\1VORAK\0\2"s), incompatible},
        {Control("\1VORAK"s), incompatible},
        {Control("\1vorak\0\3"s), ""},
        {Control("\2OTHER\0\3"s), ""},
        {Control("\3\1"), ""},
        {Control("\3"), ""},
        {Control("\4no_such_rule\0"s), ""},
        {Control("\5"), ""},
        {Control(""), ""},
        {CONNECT_REQUEST + 'x', ""},
        {"\x80\1" + CONNECT_REQUEST.substr(2), ""},
        {"\xff\xff\xff\xff" + CONNECT_REQUEST.substr(4), ""},
        {"\x80", ""},
    };
    Wire wire = SimulatedWire(2);
    for (const auto& [request, answer] : cases) {
        wire.Write(request);
        // This call reads the request and sends the answer. It returns null throughout, since none
        // of these requests makes a connection.
        EXPECT_FALSE(NET_CheckNewConnections());
        EXPECT_EQ(wire.Read(), answer) << testing::PrintToString(request);
    }
}

// An empty unreliable datagram, which a connection's peer may send at any time.
const std::string HELLO = Big(0x00100008) + Big(0);

// What a server tells a connection that it has let go.
const std::string GOODBYE = Big(0x00100009) + Big(0) + "\x02";

// Everything that waits at the wire's socket, from any sender.
std::vector<std::string> ReadAll(Wire wire)
{
    std::vector<std::string> all;
    // Read returns an empty string when nothing waits, which ends the loop.
    for (std::string datagram; !(datagram = wire.Read()).empty();)
        all.push_back(datagram);
    return all;
}

// A server's frames for that long, each of which reads its connections and checks for new ones.
VSocket* Serve(double seconds, std::span<VSocket* const> connections = {})
{
    VSocket* admitted = nullptr;
    // The end is worked out once, and time moves in steps of 0.05 seconds before each round of
    // reading. The connections passed in are read in every step, as their silence is measured by
    // the server's reading.
    for (const double end = sim_clock.now + seconds; sim_clock.now < end;) {
        Sim_Advance(0.05);
        for (VSocket* connection : connections)
            NET_GetMessage(connection);
        // Keeps the first connection admitted. From then on new ones are no longer checked for, so
        // later requests stay unread.
        admitted = admitted ? admitted : NET_CheckNewConnections();
    }
    return admitted;
}

TEST(Control, AnOfferIsRepeatedForALostAcceptanceAndWaitsForASlowAnswer)
{
    StartSimulatedNet();
    Wire wire = SimulatedWire(2);
    const int port = wire.Request(); // its acceptance and keepalive are lost
    ASSERT_NE(port, 0);
    EXPECT_EQ(ReadAll(wire), std::vector{KEEPALIVE});
    // The same port each time shows that the offer is repeated and not replaced by a second one.
    for (int retry = 0; retry < 2; ++retry) {
        Serve(2.5);
        ReadAll(wire);
        EXPECT_EQ(wire.Request(), port);
    }

    // Twelve seconds after the last request are 17 after the first. An offer lasts fifteen, so a
    // repeated request must have renewed it.
    EXPECT_FALSE(Serve(12)); // while the client waits for a name server
    const std::vector<std::string> waiting = ReadAll(wire);
    EXPECT_FALSE(waiting.empty());
    EXPECT_THAT(waiting, testing::Each(KEEPALIVE));
    // The answer has to go to the port named in the acceptance, not to the one that takes
    // requests.
    wire.peer.port = port;
    wire.Write(KEEPALIVE_ACK);
    VSocket* connection = NET_CheckNewConnections();
    ASSERT_TRUE(connection);
    EXPECT_TRUE(NET_CanSendMessage(connection));
    EXPECT_EQ(connection->address,
              WINS_AddressToText(Sim_Address(2, connection->datagram.addr.port)));
    // The offer has turned into the connection, so it must not be counted as an offer any longer.
    EXPECT_TRUE(net_activesockets.size() == 1 && Datagram_OfferCount() == 0);
}

// The engine's own client asks three times, two and a half seconds apart.
TEST(Control, TheEnginesClientJoinsWhenItsFirstTwoAcceptancesAreLost)
{
    StartSimulatedNet();
    int acceptances = 0;
    // An acceptance has 9 bytes: the header of 4, the command and a port of 4. The counter goes up
    // only for these, so exactly the first two are lost and other datagrams pass.
    sim_link.lose = [&](ByteSpan bytes) {
        return bytes.size() == 9 && bytes[4] == CTRL_REP_ACCEPT && ++acceptances <= 2;
    };
    VSocket* accepted = nullptr;
    // The engine plays both sides. NET_Connect does not return until it is done, so the server's
    // part has to run from the clock's tick.
    sim_clock.tick = [&] { accepted = accepted ? accepted : NET_CheckNewConnections(); };
    VSocket* client = nullptr;
    EXPECT_EQ(OutputOf([&] { client = NET_Connect("1"); }),
              "trying...\nstill trying...\nstill trying...\nConnection accepted\n");
    ASSERT_TRUE(client);
    // The server admits the client only once the client's answer has reached it, which takes one
    // more step.
    Sim_Advance(0.05);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(Receive(accepted), "unreliable "); // the client's answer
    EXPECT_EQ(Receive(client), "reliable \x01"); // the offer's keepalive
}

// A forger hears nothing, so all that his request costs is an offer that he never answers.
TEST(Control, AnOfferThatIsNeverAnsweredCostsLittleAndIsWithdrawnAfterFifteenSeconds)
{
    StartSimulatedNet();
    Wire forged = SimulatedWire(2);
    // Counted after the wire has opened its own socket, so that a difference below is due to the
    // offer alone.
    const int sockets = Sim_OpenSocketCount();
    const int port = forged.Request();
    // The two periods, 14.9 and 0.2 seconds, end just before and just after the limit of fifteen.
    EXPECT_FALSE(Serve(14.9));
    EXPECT_EQ(Sim_OpenSocketCount(), sockets + 1);
    EXPECT_FALSE(Serve(0.2));
    EXPECT_EQ(Sim_OpenSocketCount(), sockets);

    // Request has already read the acceptance, so only the keepalives are left to add up. The sum
    // bounds what one request can make the server send to the address it came from.
    size_t bytes = 9; // the acceptance
    for (const std::string& datagram : ReadAll(forged))
        bytes += datagram.size();
    EXPECT_EQ(bytes, 9 + 5 * KEEPALIVE.size());
    EXPECT_LE(bytes, 10 * CONNECT_REQUEST.size());

    // An answer that comes after the withdrawal must not bring the offer back.
    forged.peer.port = port;
    forged.Write(KEEPALIVE_ACK);
    EXPECT_FALSE(NET_CheckNewConnections());
    EXPECT_TRUE(net_activesockets.empty());
}

TEST(Control, OffersTakeNoPlaceTheOldestGivesWayAndAFullServerSaysSoToALateAnswer)
{
    StartSimulatedNet();
    std::vector<Wire> wires;
    std::vector<int> ports;
    // This makes one offer more than the limit, so the first is dropped for the last. Draining
    // each wire lets the later checks read only what follows.
    for (size_t i = 0; i <= OFFERS_LIMIT; ++i) {
        ports.push_back(wires.emplace_back(SimulatedWire(2)).Request());
        ReadAll(wires.back());
    }
    EXPECT_TRUE(net_activesockets.empty());
    EXPECT_EQ(Datagram_OfferCount(), OFFERS_LIMIT);

    const auto answer = [&](size_t i) {
        wires[i].peer.port = ports[i];
        wires[i].Write(KEEPALIVE_ACK);
        return NET_CheckNewConnections();
    };
    EXPECT_FALSE(answer(0)); // it gave way
    EXPECT_TRUE(answer(1));

    // The server fills up between the offer and the answer. The refusal then has to go out as a
    // message of the connection: 8 bytes of header and 19 of content make the length 0x1B, or 27.
    net_activeconnections = server.maxclients;
    EXPECT_FALSE(answer(2));
    EXPECT_EQ(wires[2].Read(), Big(0x0010001B) + Big(0) + "\x08Server is full.\n\0\x02"s);
    // The offer that was admitted and the one that was refused are both used up; the answer to the
    // dropped offer changed nothing.
    EXPECT_EQ(Datagram_OfferCount(), OFFERS_LIMIT - 2);
    // A new request to a full server is refused at once by a control packet, and no offer is made.
    Wire late = SimulatedWire(3);
    late.Write(CONNECT_REQUEST);
    EXPECT_FALSE(NET_CheckNewConnections());
    EXPECT_EQ(late.Read(), Control("\x82Server is full.\n\0"s));
}

// Connect requests come from forgeable addresses, so none ends a connection that is still heard,
// and a server's own pause does not count as anybody's silence.
TEST(Control, ARequestEndsOnlyAConnectionThatHasFallenSilent)
{
    StartSimulatedNet();
    Wire wire = SimulatedWire(2);
    VSocket* player = wire.Join();
    // A copy of the player's wire that writes to the port for requests, so its request comes from
    // the very address and port of the player.
    Wire own_port = wire;
    own_port.peer = Sim_Address(SIM_ENGINE_HOST, 26000);
    const auto request_from = [](Wire from) { return from.Request(); };

    // The limit is ten seconds of silence, and 9.5 fall short of it. A request from another port
    // of the host gets its offer, but the player stays.
    Serve(9.5, std::array{player});
    EXPECT_EQ(request_from(own_port), 0); // ignored, as a forgery or a late copy
    EXPECT_NE(request_from(SimulatedWire(2)), 0);
    EXPECT_EQ(Receive(player), "nothing");

    // With the stall, 13.5 seconds have gone by on the clock. The waiting datagram must still be
    // heard before anyone is judged silent.
    Sim_Advance(4); // the server stalls, and the player's datagram waits
    wire.Write(HELLO);
    EXPECT_NE(request_from(SimulatedWire(2)), 0);
    EXPECT_EQ(Receive(player), "unreliable ");
    EXPECT_EQ(wire.Read(), "");

    // The silence is counted anew from the datagram just read. After 10.1 seconds a request from
    // the same host ends the connection, and the old wire is told so.
    Serve(10.1, std::array{player});
    EXPECT_NE(request_from(SimulatedWire(2)), 0);
    EXPECT_EQ(wire.Read(), GOODBYE);
    EXPECT_EQ(Receive(player), "lost");
}

TEST(Control, SilenceCountsOnlyWhileTheServerReads)
{
    StartSimulatedNet();
    Wire wire = SimulatedWire(2);
    VSocket* connection = wire.Join();
    // Nineteen seconds of reading and at most half a second for the pause of sixty make 19.5.
    // Another 0.4 gives 19.9, still within the patience of 20, and 0.2 more exceeds it.
    connection->patience = 20;
    Serve(19, std::array{connection});
    Sim_Advance(60);
    EXPECT_EQ(Receive(connection), "nothing"); // half a second more, at most
    Serve(0.4, std::array{connection});
    EXPECT_EQ(Receive(connection), "nothing");
    Serve(0.2, std::array{connection});
    EXPECT_EQ(Receive(connection), "lost");
}

TEST(Control, AFormerSelfIsLostOnceANewerConnectionOfItsHostIsHeard)
{
    StartSimulatedNet();
    Wire first = SimulatedWire(2);
    VSocket* former = first.Join();
    // The second connection has to be the later one, since only a newer connection can show that
    // an older one of the same host was left behind.
    Sim_Advance(1);
    Wire second = SimulatedWire(2);
    VSocket* latter = second.Join();
    Wire elsewhere = SimulatedWire(3);
    VSocket* stranger = elsewhere.Join();
    const std::array all{former, latter, stranger};

    Serve(25, all); // all silent, so none is a sign of another's restart
    EXPECT_TRUE(std::ranges::none_of(all, &VSocket::disconnected));
    for (VSocket* connection : all)
        EXPECT_EQ(Receive(connection), "nothing");

    // The newer connection must be read first, as it is the reading of its datagram that makes the
    // former one count as lost. The stranger is on another host and stays.
    second.Write(HELLO);
    EXPECT_EQ(Receive(latter), "unreliable ");
    EXPECT_EQ(Receive(former), "lost");
    EXPECT_EQ(Receive(stranger), "nothing");
    EXPECT_EQ(Receive(latter), "nothing");
}

TEST(Control, HandshakeReportsEachFailureToTheMenuAndLeaksNothing)
{
    StartSimulatedNet({});
    server.active = false;
    // Static, so that the lambda below can count without capturing anything.
    static int returns_to_menu = 0;
    net_hooks.return_to_menu = [] { ++returns_to_menu; };

    Wire remote = SimulatedWire(2, 26000);
    Wire impostor = SimulatedWire(2);
    std::string answer;
    // Runs while NET_Connect waits. The impostor has the right host but another port, and its
    // acceptance goes out before the real answer. If the client believed it, none of the failures
    // below would be seen.
    sim_clock.tick = [&] {
        if (remote.Read() == CONNECT_REQUEST) {
            impostor.peer = remote.peer;
            impostor.Write(Control("\x81" + Little(666)));
            remote.Write(answer);
        }
    };

    // The percent signs must come out as they are, so the server's text must not be used as a
    // format. The menu keeps only the first 31 characters of the reason.
    const std::string wordy = "%s%n is not welcome here, now or ever\n";
    // Noise is not a control packet and is passed over until the three tries are used up. The
    // other answers end the attempt at once: an empty one, one of the wrong kind and an acceptance
    // whose port is cut short.
    const struct {
        std::string answer, printed, reason;
    } cases[] = {
        {"noise", "still trying...\nstill trying...\nstill trying...\nNo Response\n",
         "No Response"},
        {Control("\x82" + wordy), wordy, wordy.substr(0, 31)},
        {Control(""), "Bad Response\n", "Bad Response"},
        {Control("\x83" + Little(1)), "Bad Response\n", "Bad Response"},
        {Control("\x81\1"), "Bad Response\n", "Bad Response"},
    };
    const int sockets = Sim_OpenSocketCount();
    for (const auto& test : cases) {
        answer = test.answer;
        // Set anew for each case, because a failure clears it when it goes back to the menu.
        connect_error_back = true;
        returns_to_menu = 0;
        EXPECT_EQ(OutputOf([] { EXPECT_FALSE(NET_Connect("2")); }),
                  "trying...\n" + test.printed + '\n' + LIST_HEAD + "No Vorak servers found.\n\n");
        EXPECT_EQ(connect_error_text, test.reason);
        EXPECT_EQ(returns_to_menu, 1);
        EXPECT_FALSE(connect_error_back);
    }
    EXPECT_EQ(Sim_OpenSocketCount(), sockets);
    EXPECT_TRUE(net_activesockets.empty());

    // A real acceptance shows that the failures left nothing behind. The connection goes on at
    // port 777, neither at 26000 nor at the impostor's 666.
    answer = Control("\x81" + Little(777));
    const VSocket* connection = NET_Connect("2");
    ASSERT_TRUE(connection);
    EXPECT_EQ(connection->datagram.addr.port, 777);
}

TEST(Control, SearchListsEightOtherServersUnderDistinctNames)
{
    StartSimulatedNet({});
    slist_local = false;
    const std::string replies[] = {
        "Myself\0m\0\0\4\3"s, // from the engine's own host
        "Box\0a_very_long_map_name\0\1\4\3"s,
        "box\0m\0\0\4\3"s,
        "Box\0m\0\0\0\3"s,
        "Box9\0m\0\0\4\3"s,
        "Box9\0m\0\0\4\3"s,
        "ABCDEFGHIJKLMNO\0m\0\x0c\x10\2"s,
        "\0m\0\0\4\3"s,
        "\0m\0\0\4\3"s,
        "Ninth\0m\0\0\4\3"s,
    };
    std::vector<Wire> servers;
    // The hosts count up from the engine's own, so the first reply comes from the engine itself
    // and is left out when slist_local is false. The remaining nine are one more than the list
    // holds, so Ninth is dropped.
    for (size_t i = 0; i < std::size(replies); ++i)
        servers.push_back(SimulatedWire(SIM_ENGINE_HOST + i, 26000));
    sim_clock.tick = [&] {
        for (size_t i = 0; i < servers.size(); ++i) {
            if (servers[i].Read() == Control("\2VORAK\0\3"s))
                servers[i].Write(Control("\x83[unusable]\0"s + replies[i]));
        }
    };
    // Names that differ only in case clash. The last character of the newcomer is raised until the
    // name is free: box becomes boy, and the next Box passes Boy and ends as Boz. After a 9 a 0 is
    // added instead, and a second empty name becomes 0. The star marks another protocol version
    // and takes one of the 15 places. A limit of 0 players leaves the last column blank.
    EXPECT_EQ(Command("slist", 1.7), "Looking for Vorak servers...\n" + LIST_HEAD +
                                         "Box             a_very_long_map  1/ 4\n"
                                         "boy             m                0/ 4\n"
                                         "Boz             m              \n"
                                         "Box9            m                0/ 4\n"
                                         "Box90           m                0/ 4\n"
                                         "*ABCDEFGHIJKLMN m               12/16\n"
                                         "                m                0/ 4\n"
                                         "0               m                0/ 4\n"
                                         "== end list ==\n\n");
    // The search puts the flag back, so it has to be cleared before each search that should leave
    // out the engine.
    EXPECT_TRUE(slist_local);

    server.active = false;
    EXPECT_THAT(OutputOf([] { EXPECT_FALSE(NET_Connect("")); }), // which of them?
                testing::EndsWith("== end list ==\n\n"));
}

TEST(Control, TestCommandsListPlayersAndRulesAndRecoverFromSilence)
{
    StartServerWithAPlayer();
    const int sockets = Sim_OpenSocketCount();
    // Nobody answers here. The command has to give up by itself, or the next one could not start.
    EXPECT_EQ(Command("test2 77", 2.1), "");

    sim_clock.tick = [] { NET_CheckNewConnections(); };
    // Names are cut to 15 characters, and the newest rule comes first.
    EXPECT_EQ(Command("test2 1", 0.5), "newer_rule_with_  three           \n"
                                       "older_rule        1               \n");
    EXPECT_EQ(Command("test 1", 2.2),
              "Ada\n  frags: -2  colors:4 12  time:2\n  [0:0:0:0:0:ffff:a00:9]:500\n");
    EXPECT_EQ(Sim_OpenSocketCount(), sockets);

    // This wire opens a socket of its own, which accounts for the one more at the end.
    Wire confused = SimulatedWire(2, 26000);
    sim_clock.tick = [&] {
        if (!confused.Read().empty())
            confused.Write(Control("\x81"));
    };
    EXPECT_EQ(Command("test2 2", 0.5), "Unexpected repsonse to Rule Info request\n");
    EXPECT_EQ(Command("test 2", 0.5), "Unexpected repsonse to Player Info request\n");
    EXPECT_EQ(Sim_OpenSocketCount(), sockets + 1);
}

TEST(Commands, ChangeThePlayerLimitAndTheListeningPort)
{
    StartSimulatedNet({"-udpport", "1", "-port", "27000"});
    EXPECT_EQ(Command("maxplayers 2"),
              "maxplayers can not be changed while a server is running.\n");
    server.active = false;
    EXPECT_EQ(Command("port"), "\"port\" is \"27000\"\n");
    // The limit is 4, so 99 is cut down to it. More than one player also turns on listening and
    // deathmatch, but only once Cbuf_Execute has run the queued commands.
    EXPECT_EQ(Command("maxplayers 99"), "\"maxplayers\" set to \"4\"\n");
    Cbuf_Execute();
    EXPECT_EQ(Command("listen"), "\"listen\" is \"1\"\n");
    EXPECT_EQ(test_deathmatch.string, "1");

    for (const char* line : {"port 0", "port 65535"})
        EXPECT_EQ(Command(line), "Bad value, must be between 1 and 65534\n");
    // The new port takes effect through queued commands as well. A join at that port shows that
    // the engine really listens there and has not just stored the number.
    Command("port 65534");
    Cbuf_Execute();
    Wire wire = SimulatedWire(2);
    wire.peer.port = 65534;
    EXPECT_TRUE(wire.Join());

    // Zero is raised to 1, and a game for one player turns listening and deathmatch off again.
    Command("maxplayers 0");
    Cbuf_Execute();
    EXPECT_EQ(Command("maxplayers"), "\"maxplayers\" is \"1\"\n");
    EXPECT_EQ(Command("listen"), "\"listen\" is \"0\"\n");
    EXPECT_EQ(test_deathmatch.string, "0");
}

} // namespace
