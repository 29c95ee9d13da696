// A server with a game program that does next to nothing, for tests that place entities by hand.
#pragma once

#include "formats/script_engine.h"
#include "simulation/server.h"

// The middle of a body that rests on a floor at height 0. Traces stop just short of what they hit.
constexpr float STANDING = 24 + 1.0f / 32;

// A sixteenth of a second is exact in binary, and so are most of the speeds that come of it.
class ServerTest : public SimulatedServer<16> {
protected:
    // The program has these functions, and those that `define` adds:
    //   "count" adds one to self's frags and keeps `other` as its enemy
    //   "crowd" spawns 700 entities, and clears self's touch
    // A player starts at (0, 0) on the floor.
    void Start(
        const formats::Map& map = Hall(), const formats::script::Block& define = [] {});

    static formats::Map Hall() { return formats::BoxRoom({-512, -512, 0}, {512, 512, 256}); }

    // The players send their moves first, so that a new one counts from the very next frame.
    static std::string Frames(int count = 1);

    // Signs a player on, and lets him land.
    Bot& AddPlayer();

    static EdictNum Spawn(int movetype, int solid, Vec3 origin, Vec3 mins = {}, Vec3 maxs = {});
    static void Place(EdictNum ent, Vec3 origin);
    static FunctionRef Function(std::string_view name);
    static void RunAs(EdictNum self, std::string_view function);
};

MATCHER_P(IsAt, point, "")
{
    return Length(arg - point) < 0.01f;
}
