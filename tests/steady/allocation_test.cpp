// Once its buffers have grown to what a scene needs, a frame leaves the heap alone.
#include "core/scoped.h"
#include "net/driver.h"
#include "platform/compose.h"
#include "simulation/bot.h"
#include "simulation/clock.h"
#include "support/fight.h"
#include "system/socket.h"

#include <algorithm>
#include <cstdlib>
#include <deque>

namespace {

// Replaces the global operator new to count allocations, and requires that the count stand still
// once a scene has warmed up. AllocationsIn runs whole frames, from the host to the composed
// picture, and returns how far the count moved. Each test first runs frames whose allocations are
// allowed, then measures again and expects zero. The bots live in the same process, so counting is
// switched off while they step.
size_t allocations = 0;
bool counting = true; // not while the other players, who are no part of the engine, think

} // namespace

[[gnu::noinline]] void* operator new(size_t size)
{
    allocations += counting;
    return std::malloc(size);
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    // Goes through the operator above, so these allocations are counted as well. The standard
    // array forms end up there too.
    return operator new(size);
}

[[gnu::noinline]] void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, size_t) noexcept
{
    operator delete(memory);
}

namespace {

class SteadyFrames : public GameTest {
protected:
    void Start(int width, int height, std::vector<std::string> options = {})
    {
        // The simulated device then plays on from frame to frame, so the mixer has work to do in
        // the measured frames.
        listening = true;
        // Sized once here, so that composing into it never allocates. The leading size_t keeps the
        // product out of int.
        picture_.resize(size_t{1} * width * height);
        Boot(std::move(options), Sys_WindowSizes(width, height));
        sim_clock.tick = [this] {
            const ScopedValue uncounted(counting, false);
            NET_UpdateTime();
            for (Bot& bot : others_)
                bot.Step();
        };
    }

    // Other players, over UDP from addresses of their own. They stand still.
    void Join(int players)
    {
        for (int player = 0; player < players; ++player) {
            // The last byte of a loopback address: 10 for the first bot, 11 for the next, so that
            // no two share one.
            const auto host = static_cast<uint8_t>(10 + others_.size());
            const Socket socket = Sys_OpenSocket(AddressFamily::IPv6);
            ASSERT_TRUE(Sys_BindSocket(socket, {.host = MappedHost({127, 0, 0, host})}));
            const NetAddress server{.host = MappedHost({127, 0, 0, 1}), .port = 26000};
            // A deque does not move its elements when it grows at the end, so this reference and
            // the earlier bots stay where they are.
            Bot& bot = others_.emplace_back("bot" + std::to_string(player),
                                            SimulatedClient(socket, server));
            ASSERT_TRUE(PlayUntil([&] { return bot.InGame(); })) << bot.name;
        }
    }

    size_t AllocationsIn(int frames)
    {
        const size_t before = allocations;
        for (; frames > 0; --frames) {
            Frames(1);
            Sim_Advance(FRAME_SECONDS);
            EXPECT_TRUE(Sys_ComposePicture(scratch_,
                                           [this](const WindowSizes&) { return picture_.data(); }));
        }
        return allocations - before;
    }

private:
    Bytes picture_;
    ComposeScratch scratch_;
    std::deque<Bot> others_;
};

TEST_F(SteadyFrames, OfLookingAroundAllocateNothing)
{
    Start(320, 200, {"-nolan"});
    Type("+left");
    for (const char* level : {"map start", "map stress"}) {
        Enter(level);
        // The first frames must allocate something. This shows that the counter works, without
        // which the zero below would prove nothing.
        EXPECT_GT(AllocationsIn(400), 0);
        EXPECT_EQ(AllocationsIn(200), 0) << level;
    }
}

TEST_F(SteadyFrames, OfAFightAllocateNothing)
{
    Start(320, 200, {"-nolan"});
    Enter("map beacon");
    StartFight(*this, CAVERN);
    Fight(*this, 1000);
    // Fight does not compose pictures, so scratch_ is still empty. This one frame lets it grow,
    // and its count is ignored.
    AllocationsIn(1);
    EXPECT_EQ(AllocationsIn(300), 0);
}

struct GameKind {
    const char* name;
    const char* start;
    // Bots to join. The player of this process comes on top, so 3 fill a game of "maxplayers 4".
    int others;
};

struct Window {
    int width;
    int height;
};

// What covers the view: the status bar or the scores, which in a deathmatch come with the ranking.
struct Overlay {
    const char* name;
    // Console line that brings the overlay up. It is empty for the status bar, which needs none.
    const char* line;
};

class EverySteadyFrame : public SteadyFrames,
                         public testing::WithParamInterface<std::tuple<GameKind, Window, Overlay>> {
};

TEST_P(EverySteadyFrame, AllocatesNothing)
{
    const auto& [game, window, overlay] = GetParam();
    Start(window.width, window.height);
    Enter(game.start);
    Join(game.others);
    // Every player must be on the scoreboard before measuring, or the ranking would be drawn with
    // fewer rows than the case is meant to cover.
    EXPECT_EQ(
        std::ranges::count_if(cl.scores, [](const auto& player) { return !player.name.empty(); }),
        1 + game.others);
    Type("+left");
    Type(overlay.line);
    EXPECT_GT(AllocationsIn(400), 0);
    EXPECT_EQ(AllocationsIn(200), 0);
}

std::string CaseName(const testing::TestParamInfo<EverySteadyFrame::ParamType>& info)
{
    const auto& [game, window, overlay] = info.param;
    // Googletest accepts only letters, digits and underscores here, as in
    // "Deathmatch_1920x1080_Scores".
    return std::string(game.name) + "_" + std::to_string(window.width) + "x" +
           std::to_string(window.height) + "_" + overlay.name;
}

// Three games, two windows and two overlays make twelve cases. They do without "-nolan", since the
// bots join over UDP.
INSTANTIATE_TEST_SUITE_P(
    SteadyFrames, EverySteadyFrame,
    testing::Combine(testing::Values(GameKind{"SinglePlayer", "map start", 0},
                                     GameKind{"Cooperative", "maxplayers 4; coop 1; map beacon", 3},
                                     GameKind{"Deathmatch",
                                              "maxplayers 4; deathmatch 1; map beacon", 3}),
                     testing::Values(Window{320, 200}, Window{1920, 1080}),
                     testing::Values(Overlay{"StatusBar", ""}, Overlay{"Scores", "+showscores"})),
    CaseName);

TEST_F(SteadyFrames, OfEachMenuAllocateNothing)
{
    Start(320, 200);
    Enter("map start");
    for (const char* menu :
         {"menu_main", "menu_singleplayer", "menu_load", "menu_save", "menu_multiplayer",
          "menu_setup", "menu_options", "menu_keys", "menu_video", "help", "menu_quit"}) {
        Type(menu);
        // Lets the buffers grow to what this menu needs; the count is ignored.
        AllocationsIn(100);
        EXPECT_EQ(AllocationsIn(100), 0) << menu;
    }
}

} // namespace
