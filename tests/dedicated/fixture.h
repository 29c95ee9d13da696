// A dedicated server inside the test's process, with scripted players on a simulated clock.
#pragma once

#include "formats/map.h"
#include "formats/script.h"
#include "server/server.h"
#include "simulation/bot.h"
#include "support/support.h"

#include <gmock/gmock.h>

#include <deque>

class DedicatedServer : public testing::Test {
protected:
    static constexpr float FRAME_SECONDS = 0.05f;
    static constexpr const char* CUBE = "progs/player.mdl";

    // Starts the map "box" and lets the players join. Nothing in the game depends on chance.
    void Start(int players, std::vector<std::string> options = {});

    // From the next host address on.
    Bot& Connect(const std::string& name);
    Bot& Join(const std::string& name); // and signs on

    // Runs a console line, then the game. Returns what the server printed.
    static std::string Play(float seconds, const std::string& line = "");

    // Has a player send a command. Returns what it is told.
    static std::string Ask(Bot& bot, const std::string& line);

    // A new entity that shows the cube.
    static EdictNum AddCube(Vec3 origin);

    // Has the program's function run in the next frame.
    static void Schedule(const char* function);

    static int SpawnedPlayers();
    static EdictNum Player(int slot) { return svs.clients[slot].edict; }

    void TearDown() override;

    // Set these before Start. A player keeps his health across levels, and "kill" costs a frag
    // and is reported to the first player.
    formats::Map map = formats::BoxRoom();
    formats::script::Block worldspawn = [] {};
    formats::script::Block more_functions = [] {};
    std::string settings;
    bool real_sockets = false;

    TempDir dir;
    std::deque<Bot> bots;
};
