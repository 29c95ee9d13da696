// A long evening on a bad network: the sample game's server with a full house of players who come,
// go, chat and shoot through one level after another. VANTOREL_SOAK_LEVELS sets its length; 50
// levels make half an hour.
#include "core/clock.h"
#include "dedicated/fixture.h"
#include "net/address.h"
#include "net/datagram.h"
#include "net/offers.h"
#include "simulation/clock.h"
#include "support/game.h"

#include <malloc.h>

#include <random>

// The sanitizer's allocator, where there is one, replaces the library's.
extern "C" [[gnu::weak]] size_t __sanitizer_get_current_allocated_bytes();

namespace {

constexpr int PLAYERS = 16;
constexpr int LEVEL_SECONDS = 36;
constexpr std::array ROTATION{"stress", "start", "beacon"};
constexpr size_t HEAP_SLACK = 500'000; // for what is on its way, and buffers at their largest

size_t HeapBytes()
{
    return __sanitizer_get_current_allocated_bytes ? __sanitizer_get_current_allocated_bytes()
                                                   : mallinfo2().uordblks + mallinfo2().hblkhd;
}

bool HasSlot(const Bot& bot)
{
    const NetAddress address = net_landriver->GetSocketAddress(bot.link.connection.datagram.socket);
    return std::ranges::any_of(svs.clients, [&](const ClientSlot& slot) {
        return slot.active && WINS_CompareAddresses(slot.netconnection->datagram.addr, address) ==
                                  AddressMatch::Same;
    });
}

class Soak : public DedicatedServer {
protected:
    bool OneIn(unsigned chances) { return random_() % chances == 0; }

    void PlayOneSecond()
    {
        for (Bot& bot : bots) {
            if (bot.frozen && !HasSlot(bot))
                Replace(bot);
            else if (!bot.frozen && !bot.link.connection.disconnected)
                Act(bot);
        }
        output += Play(1);

        Datagram unread; // a real socket would not keep these either
        for (const Bot& bot : bots) {
            while (bot.frozen && net_landriver->Read(bot.link.connection.datagram.socket, unread) ==
                                     Transfer::Done) {
            }
        }
    }

    // Shows a player more than a datagram of the normal protocol can hold.
    static void GatherCrowd()
    {
        const auto player = std::ranges::find(svs.clients, true, &ClientSlot::spawned);
        for (int i = 0; i < 150 && player != svs.clients.end(); ++i)
            AddCube(player->edict->origin);
    }

    void Act(Bot& bot)
    {
        if (bot.signons == 0 && bot.level.stage == 0)
            return; // accepted, and not yet seated
        ASSERT_TRUE(HasSlot(bot) && !bot.disconnected) << bot.name << " was dropped\n" << output;
        heard += bot.printed.find(": over here") != std::string::npos;
        bot.printed.clear();
        bot.level.sounds.clear();
        if (!bot.InGame())
            return;

        ++seconds_played;
        switched |= bot.level.announced == Protocol::Normal && bot.level.form == Protocol::Expanded;
        bot.move = {.viewangles = {0, static_cast<float>(random_() % 360), 0}, .forwardmove = 320};
        bot.buttons = static_cast<int>(random_() % 4); // fire and jump
        bot.impulse = static_cast<int>(random_() % 4);
        if (OneIn(20))
            bot.Say("say over here");
        if (OneIn(100))
            bot.Say("name " + bot.name + std::to_string(random_()));
        if (OneIn(150))
            Leave(bot);
    }

    // One whose goodbye is lost has to be given up by the server.
    void Leave(Bot& bot)
    {
        Datagram_SendUnreliableMessage(bot.link.connection, Bytes{clc_disconnect});
        bot.frozen = true;
        ++departures;
    }

    void Replace(Bot& bot)
    {
        const Socket socket = bot.link.connection.datagram.socket;
        const uint8_t host = net_landriver->GetSocketAddress(socket).host.back();
        net_landriver->CloseSocket(socket);
        bot = Bot(bot.name, SimulatedClient(host));
    }

    std::string output; // of the present level
    int seconds_played = 0;
    int heard = 0;
    int departures = 0;
    bool switched = false; // to the expanded protocol, during a level

private:
    std::mt19937 random_{1};
};

TEST_F(Soak, NobodyIsDroppedAndNothingGrows)
{
    const char* wanted = std::getenv("VANTOREL_SOAK_LEVELS");
    const int changes = wanted ? std::atoi(wanted) : 4;

    LinkSampleGame(dir);
    sim_link = {.loss = 0.25, .duplicates = 0.25, .latency = 0.03, .jitter = 0.1};
    Start(0,
          {"+net_messagetimeout", "60", "+deathmatch", "1", "+noexit", "1", "+map", ROTATION[0]});
    const int server_sockets = Sim_OpenSocketCount();
    for (int player = 0; player < PLAYERS; ++player)
        Connect("bot" + std::to_string(player));

    std::vector<size_t> heap; // after each level
    heap.reserve(changes + 1);
    for (int level = 0; level <= changes && !HasFailure(); ++level) {
        const std::string name = ROTATION[level % ROTATION.size()];
        output = level > 0 ? Play(FRAME_SECONDS, "changelevel " + name) : "";
        for (int second = 0; second < LEVEL_SECONDS && !HasFailure(); ++second) {
            if (name == "beacon" && second == LEVEL_SECONDS / 2)
                GatherCrowd();
            PlayOneSecond();
        }
        ASSERT_TRUE(sv.active && sv.name == name) << output;
        heap.push_back(HeapBytes());
        std::printf("%5.0f s %-6s %2d playing, %4d entities, heap %zu KB\n", realtime, name.c_str(),
                    SpawnedPlayers(), num_edicts, heap.back() / 1024);
        if (name == "start") { // where the bots themselves have least to remember
            EXPECT_LT(heap.back(), heap[level % ROTATION.size()] + HEAP_SLACK);
        }
    }

    EXPECT_GT(seconds_played, PLAYERS * LEVEL_SECONDS * (changes + 1) / 4);
    EXPECT_GT(heard, 0);
    EXPECT_GT(departures, 0);
    EXPECT_TRUE(switched);

    OutputOf(Host_ShutdownServer);
    EXPECT_GT(std::ranges::count(bots, true, &Bot::disconnected), PLAYERS / 2);
    EXPECT_EQ(Sim_OpenSocketCount(), server_sockets + PLAYERS + Datagram_OfferCount());
}

} // namespace
