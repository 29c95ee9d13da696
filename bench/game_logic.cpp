// The interpreter by itself, and a whole frame of a crowded server.
#include "cases.h"
#include "core/clock.h"
#include "host/level_commands.h"
#include "net/driver.h"
#include "server/server.h"
#include "simulation/bot.h"
#include "simulation/clock.h"
#include "support/travel_program.h"
#include "vm/program.h"

#include <deque>
#include <random>

namespace {

// Times the script interpreter alone, and server frames with sixteen players among many entities.
// InterpreterRound loads a small compiled program and runs one function of it over and over.
// ServerFrame fills a level with drones, lets bots join, and times SV_Frame while the bots' own
// work stays outside the measurement. Both enter script code through RunFor.
constexpr int PLAYERS = 16;
constexpr double SERVER_FRAME_SECONDS = 0.05;

// The function must exist in the loaded program, as the result of the lookup is used directly.
// Script code finds its entity in self, so that is set first.
void RunFor(EdictNum self, const char* function)
{
    progs_globals->self = self;
    PR_ExecuteProgram(PR_FunctionRef(*progs.functions.Find(function)));
}

// Drones circle where they are put, and are not solid.
void ReplaceDrones(int count)
{
    // Numbers 1 to 16 belong to the players, so the search starts at 17.
    for (EdictNum ent{PLAYERS + 1}; ent.number < num_edicts; ++ent.number) {
        if (PR_GetString(ent->classname) == std::string_view("prop_drone"))
            ED_Free(ent);
    }
    // The fixed seed puts the drones in the same places on every run, which keeps results
    // comparable.
    std::mt19937 random(1);
    std::uniform_real_distribution<float> across(-1150, 1150);
    for (; count > 0; --count) {
        const EdictNum drone = ED_Alloc();
        drone->origin = {across(random), across(random), 128};
        RunFor(drone, "prop_drone");
    }
}

// Moves the clocks on by one step of 0.05 seconds and lets each bot act. It must run once before
// each SV_Frame, or the server would work without time passing. A turn of 3 degrees a step brings
// a bot round in 120 steps.
void RunPlayers(std::deque<Bot>& bots)
{
    host_frametime = SERVER_FRAME_SECONDS;
    realtime += host_frametime;
    Sim_Advance(host_frametime);
    NET_UpdateTime();
    for (Bot& bot : bots) {
        bot.move.forwardmove = 200;
        bot.move.viewangles[YAW] += 3;
        bot.Step();
    }
}

} // namespace

void InterpreterRound(benchmark::State& state)
{
    const Game& game = TheGame();
    game.dir.Write("bench/progs.dat", WriteProgram(formats::script::Compile(DefineTravel)));
    PR_LoadProgs();
    // Removed as soon as it is loaded, so that a later load does not pick up this program.
    std::filesystem::remove(game.dir.Path() + "/bench/progs.dat");
    ED_ResetStore(1);

    const EdictNum traveller = ED_Alloc();
    *ED_GetFieldValue(traveller, "pace") = 3;
    // One call of the function counts as TRAVEL_ROUNDS iterations.
    while (state.KeepRunningBatch(TRAVEL_ROUNDS))
        RunFor(traveller, "travel");
    Require(state, *ED_GetFieldValue(traveller, "travelled") == TRAVEL_DISTANCE, "wrong result");
}

void ServerFrame(benchmark::State& state)
{
    const Game& game = TheGame();
    game.Type("maxplayers 16");
    game.Frames(2);
    SpawnServer("stress");
    ReplaceDrones(static_cast<int>(state.range(0)));

    std::deque<Bot> bots;
    for (int player = 0; player < PLAYERS; ++player)
        bots.emplace_back("bot", SimulatedClient(10 + player));
    // 100 steps are 5 seconds of game time, in which the bots can join before the timing starts.
    // The check after the loop confirms that they did.
    for (int frame = 0; frame < 100; ++frame) {
        RunPlayers(bots);
        SV_Frame(true);
    }

    for ([[maybe_unused]] const auto step : state) {
        state.PauseTiming();
        RunPlayers(bots);
        state.ResumeTiming();
        SV_Frame(true);
    }
    Require(state, std::ranges::all_of(bots, &Bot::InGame), "a player is missing");
    state.counters["in_sight"] = static_cast<double>(bots.front().level.entities.size());

    game.Type("disconnect; maxplayers 1");
    // The bots' sockets are not the engine's own connection, so the disconnect above does not
    // stand in for closing them.
    for (const Bot& bot : bots)
        net_landriver->CloseSocket(bot.link.connection.datagram.socket);
}
