// A server for sixteen, whose game program has just enough in it for players to come and go.
#pragma once

#include "simulation/server.h"

class DedicatedServer : public SimulatedServer<20> {
protected:
    // Starts the map "box" and lets the players join. Nothing in the game depends on chance.
    void Start(int players, std::vector<std::string> options = {});

    // Has a player send a command. Returns what it is told.
    static std::string Ask(Bot& bot, const std::string& line);

    // A new entity that shows the cube.
    static EdictNum AddCube(Vec3 origin);

    // Has the program's function run in the next frame.
    static void Schedule(const char* function);

    static int SpawnedPlayers();

    // Plays until the condition holds, at most for the limit. Returns how long that took.
    static double SecondsUntil(const std::function<bool()>& condition, double limit = 30);

    // A connect request from any address, which may well be forged.
    static void RequestConnection(uint8_t host, int port);

    // Set these before Start. A player keeps his health across levels, and "kill" costs a frag
    // and is reported to the first player.
    formats::Map map = formats::BoxRoom();
    formats::script::Block worldspawn = [] {};
    formats::script::Block more_functions = [] {};
    std::string settings;
};
