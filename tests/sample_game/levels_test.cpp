// The generated levels, as the engine spawns them.
#include "support/game.h"

#include "models/model.h"
#include "server/server.h"
#include "server/trace.h"

namespace {

// Boots the whole game on a named level and checks the world that comes of it: whether whoever is
// placed there has room and a floor, which kind of lighting the world model carries, and which
// protocol the server settled on. Each test calls Visit first, since the checks read global state
// (num_edicts, cl, sv_protocol) that loading the map fills in.
class Levels : public GameTest {
protected:
    void Visit(const std::string& level)
    {
        drawing = false;
        Boot({"-nolan"});
        Enter("map " + level);
        Frames(32);
    }

    // Whoever appears at a start, a gate's target or a sentinel's post has room there, and a floor.
    static void ExpectEveryoneOnFirmGround()
    {
        // The box is 32 units wide and 56 high. It is moved 8 units down: a fraction below 1 means
        // that something stopped it on the way, start_solid that it was stuck before it moved.
        constexpr Vec3 MINS{-16, -16, -24}, MAXS{16, 16, 32};
        int places = 0;
        for (int number = 1; number < num_edicts; number++) {
            const EdictNum ent{number};
            const std::string name = PR_GetString(ent->classname);
            if (!name.starts_with("spawn_") && !name.starts_with("monster_") &&
                name != "teleport_target")
                continue;
            places++;
            const Trace drop = SV_Move(ent->origin, MINS, MAXS, ent->origin - Vec3{0, 0, 8},
                                       TRACE_NOMONSTERS, ent);
            EXPECT_TRUE(!drop.start_solid && drop.fraction < 1) << name << ", entity " << number;
        }
        // Keeps the test from passing on a level where the loop met nobody.
        EXPECT_GE(places, 8);
    }
};

TEST_F(Levels, TheTideGateHasGreyLight)
{
    Visit("start");
    ExpectEveryoneOnFirmGround();
    EXPECT_FALSE(cl.worldmodel->lighting.empty());
    EXPECT_TRUE(cl.worldmodel->rgblighting.empty());
    EXPECT_EQ(sv_protocol, Protocol::Normal);
}

TEST_F(Levels, TheBeaconHasColouredLight)
{
    Visit("beacon");
    ExpectEveryoneOnFirmGround();
    EXPECT_FALSE(cl.worldmodel->rgblighting.empty());
}

TEST_F(Levels, TheProvingFloorTakesTheExpandedProtocol)
{
    Visit("stress");
    EXPECT_GT(cl.worldmodel->numfaces, 2000);
    EXPECT_GT(num_edicts, 600);
    EXPECT_EQ(sv_protocol, Protocol::Expanded);
}

} // namespace
