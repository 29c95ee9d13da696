// The sample game's levels, played from spawn to exit with the default keys and without cheats.
#include "models/model.h"
#include "scene/entities.h"
#include "server/trace.h"
#include "support/game.h"

namespace {

class Playthrough : public GameTest {
protected:
    void Begin(const std::string& level)
    {
        Boot();
        Enter("map " + level);
        Frames(2);
        // From here on pictures are drawn only where SCR_UpdateScreen is called: at each point
        // reached and at the intermission.
        drawing = false;
    }

    // Runs or swims to each point in turn, and stops to fight whatever comes into sight. A point is
    // where the feet go, so reaching it proves its height too.
    testing::AssertionResult Follow(std::initializer_list<Vec3> route)
    {
        for (const Vec3 goal : route) {
            // Each point has a limit of its own, and fights on the way count against it.
            const bool arrived = PlayUntil([&] { return Steer(goal); }, 20);
            // Released whether or not the point was reached, so that no key stays down for the
            // next step.
            Keys(false, false);
            if (!arrived) {
                return testing::AssertionFailure()
                       << "at " << Text(Feet()) << " with health " << cl.stats[STAT_HEALTH]
                       << ", short of " << Text(goal);
            }
            SCR_UpdateScreen();
        }
        return testing::AssertionSuccess();
    }

    // Runs east, which is through every gate, until the condition holds.
    bool RunEastUntil(const std::function<bool()>& condition)
    {
        // All angles at zero look level along x, which is east.
        cl.viewangles = {};
        Keys(true, false);
        const bool met = PlayUntil(condition, 3);
        Keys(false, false);
        return met;
    }

    bool TeleportsTo(Vec3 target)
    {
        // The player keeps running after he arrives, so anywhere within 64 units of the target
        // counts.
        return RunEastUntil([&] { return Length(Feet() - target) < 64; });
    }

    bool ReachesTheIntermission()
    {
        return RunEastUntil([] { return cl.intermission != Intermission::None; });
    }

    bool GoesOnTo(const std::string& level)
    {
        Frames(2 / FRAME_SECONDS);
        SCR_UpdateScreen();
        Hold(K_MOUSE1, 2);
        // InGame is asked first, as there may be no world model while the next level loads. The
        // name must be compared because the old level can still be running.
        return PlayUntil(
            [&] { return InGame() && cl.worldmodel->name == "maps/" + level + ".bsp"; });
    }

private:
    // The entity's origin lies 24 units above the soles.
    static Vec3 Feet() { return cl_entities.at(cl.viewentity).origin - Vec3{0, 0, 24}; }
    static Vec3 Eye() { return cl_entities.at(cl.viewentity).origin + Vec3{0, 0, cl.viewheight}; }

    static std::string Text(Vec3 p) { return testing::PrintToString(std::array{p.x, p.y, p.z}); }

    // The mouse's part.
    static void Look(Vec3 way)
    {
        // Yaw grows from x towards y, so a way of 0 1 0 gives 90. Pitch is positive downwards,
        // hence the minus sign: 1 0 1 gives -45.
        cl.viewangles[YAW] = std::atan2(way.y, way.x) / RADIANS_PER_DEGREE;
        cl.viewangles[PITCH] = std::atan2(-way.z, std::hypot(way.x, way.y)) / RADIANS_PER_DEGREE;
    }

    // Returns the first sentinel that fits, not the nearest. It must be alive, within 500 units,
    // and have no wall between it and the eye. The trace comes last as the costliest test, and
    // ignores monsters so that one cannot hide another. The pointer leads into cl_entities, so use
    // it at once and do not keep it.
    static const Entity* Enemy()
    {
        constexpr int FIRST_DYING_FRAME = 20;
        constexpr float RANGE = 500;
        for (const auto& [number, entity] : cl_entities) {
            if (entity.model && entity.model->name == "progs/sentinel.mdl" &&
                entity.frame < FIRST_DYING_FRAME && Length(entity.origin - Eye()) < RANGE &&
                SV_TraceLine(Eye(), entity.origin, TRACE_NOMONSTERS, {}).fraction == 1)
                return &entity;
        }
        return nullptr;
    }

    // Returns whether the goal is reached.
    bool Steer(Vec3 goal)
    {
        const Vec3 way = goal - Feet();
        // Without ammunition no enemy is looked for, and the player runs on. While one is in sight
        // he stands still and fires, and the goal does not count as reached even if he is on it.
        if (const Entity* enemy = cl.stats[STAT_AMMO] > 0 ? Enemy() : nullptr) {
            Look(enemy->origin - Eye());
            Keys(false, true);
            return false;
        }
        // Easing off before the goal keeps the player from sliding past it, or off a lift.
        const float distance = cl.inwater ? Length(way) : std::hypot(way.x, way.y);
        // On land the view stays level and the height is left to stairs and lifts. In water he
        // looks straight at the goal, since swimming follows the view.
        Look(cl.inwater ? way : Vec3{way.x, way.y, 0});
        // At a speed of 320 he lets go about 61 units before the goal, and from a standstill he
        // runs until 8 remain. In water, jump helps him up to goals more than 16 units higher.
        Keys(distance > 8 + Length(cl.velocity) / 6, false, cl.inwater && way.z > 16);
        // Height counts here, though not in the distance on land. For a goal on top of a lift he
        // therefore stops below it and waits until the lift has brought his feet within 20 units.
        return Length(way) < 20;
    }

    void Keys(bool forward, bool fire, bool jump = false)
    {
        for (const auto& [key, down] :
             {std::pair<int, bool>{'w', forward}, {K_MOUSE1, fire}, {K_SPACE, jump}}) {
            // Only changes are sent. Steer calls this over and over, and a repeated press would
            // reach the engine as a key repeat. A key not yet in the map counts as up.
            if (std::exchange(held_[key], down) != down)
                Key_Event(key, down);
        }
    }

    std::map<int, bool> held_;
};

TEST_F(Playthrough, TheTideGateLeadsToTheBeacon)
{
    Begin("start");
    ASSERT_TRUE(Follow({{-344, 0, 0}, {-344, -168, 0}, {-344, 0, 0}, {-160, 0, 0}, {40, 0, 0}}))
        << "hall and door";
    ASSERT_TRUE(Follow({{320, 0, 8}, {560, 0, 0}, {780, 0, 96}})) << "bridge and stairs";
    ASSERT_TRUE(Follow({{1060, 0, 96}, {1380, 0, 96}, {1488, 0, 288}})) << "engine room and lift";
    ASSERT_TRUE(Follow({{1640, 0, 288}}));
    ASSERT_TRUE(ReachesTheIntermission());
    // At least one sentinel fell on the way, so the fighting in Steer was put to use.
    EXPECT_GT(cl.stats[STAT_MONSTERS], 0);
    EXPECT_EQ(cl.stats[STAT_SECRETS], 0);

    // Noted before the change of level, to show that the ammunition is carried over.
    const int ammo = cl.stats[STAT_AMMO];
    ASSERT_TRUE(GoesOnTo("beacon"));
    Frames(4);
    EXPECT_EQ(cl.intermission, Intermission::None);
    EXPECT_GE(cl.stats[STAT_AMMO], ammo);
}

TEST_F(Playthrough, TheTideGatesSecretAndTheWayBack)
{
    Begin("start");
    // The last two points lie below the water, so from there Steer aims up and down as well.
    ASSERT_TRUE(Follow({{40, 0, 0}, {60, -150, 0}, {200, -170, -100}, {320, -200, -140}}))
        << "dive";
    ASSERT_TRUE(Follow({{320, -700, -140}, {320, -940, 0}, {200, -930, 0}})) << "tunnel and grotto";
    // This route must find every secret of the level, where the direct one finds none.
    EXPECT_EQ(cl.stats[STAT_SECRETS], cl.stats[STAT_TOTALSECRETS]);
    ASSERT_TRUE(Follow({{320, -942, 0}, {450, -930, 0}, {480, -900, 0}}));
    ASSERT_TRUE(TeleportsTo({0, 450, 176}));
    ASSERT_TRUE(Follow({{320, 450, 176}, {900, 450, 96}, {680, 450, 176}}))
        << "down the ramp and up";
    Press({'2'});
    Frames(4);
    EXPECT_EQ(cl.stats[STAT_ACTIVEWEAPON], 2);
}

TEST_F(Playthrough, TheBeaconLeadsBackToTheTideGate)
{
    Begin("beacon");
    ASSERT_TRUE(Follow({{-1130, -80, 0}, {-1080, 0, 0}, {-440, 0, 0}, {-230, 0, 0}})) << "causeway";
    ASSERT_TRUE(Follow({{-150, -120, 0}, {-50, -200, 0}, {150, -110, 0}, {210, 0, 0}}));
    ASSERT_TRUE(TeleportsTo({-330, 2048, 0}));
    ASSERT_TRUE(Follow({{-230, 2048, 0}, {0, 2048, 8}, {290, 2048, 0}})) << "cavern";
    // This gate leads back to the end of the causeway, the last point of the first route.
    ASSERT_TRUE(TeleportsTo({-230, 0, 0}));
    // The first point is 608 units above the arrival, so Steer stands at its foot until the lift
    // has carried him up.
    ASSERT_TRUE(Follow({{0, 0, 608}, {110, 0, 608}})) << "lift";
    ASSERT_TRUE(ReachesTheIntermission());
    ASSERT_TRUE(GoesOnTo("start"));
}

} // namespace
