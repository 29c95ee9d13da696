// A dedicated server on a built map, with a game program that does next to nothing, and players
// who join it over the simulated network.
#pragma once

#include "formats/map.h"
#include "formats/script_engine.h"
#include "server/server.h"
#include "simulation/lan.h"
#include "support/support.h"

#include <gmock/gmock.h>

constexpr Vec3 BODY_MINS{-16, -16, -24};
constexpr Vec3 BODY_MAXS{16, 16, 32};

// The middle of a body that rests on a floor at height 0. Traces stop just short of what they hit.
constexpr float STANDING = 24 + 1.0f / 32;

// The far end of a connection. It says only what the test has it say.
struct Remote {
    SimulatedClient client;
    MessageBuffer outgoing;
    MoveCommand move;
    std::string datagram; // the latest

    void Say(const std::string& line);
    void Step();
};

class ServerTest : public testing::Test {
protected:
    static constexpr float FRAME = 1.0f / 16;

    // The program has these functions, and those that `define` adds:
    //   "count" adds one to self's frags and keeps `other` as its enemy
    //   "crowd" spawns 700 entities, and clears self's touch
    // A player starts at (0, 0) on the floor. The map is "test".
    void Start(
        const formats::Map& map = Hall(), const formats::script::Block& define = [] {});

    static formats::Map Hall() { return formats::BoxRoom({-512, -512, 0}, {512, 512, 256}); }

    // These two return what the server prints meanwhile.
    static std::string Frames(int count = 1);
    static std::string Type(const std::string& lines);

    Remote& Join(const std::string& name = "ann");
    static EdictNum Player(int slot = 0) { return svs.clients[slot].edict; }

    static EdictNum Spawn(int movetype, int solid, Vec3 origin, Vec3 mins = {}, Vec3 maxs = {});
    static void Place(EdictNum ent, Vec3 origin);
    static FunctionRef Function(std::string_view name);
    static void RunAs(EdictNum self, std::string_view function);

    void TearDown() override;

    TempDir dir;
    std::deque<Remote> remotes;
};

// A command and its fields, to be looked for in what a remote has heard.
inline std::string Wire(std::initializer_list<int> bytes, std::string_view text = "")
{
    return std::string(bytes.begin(), bytes.end()) + std::string(text);
}

MATCHER_P(IsAt, point, "")
{
    return Length(arg - point) < 0.01f;
}
