// Interpolation, the effects of entities, and beams.
#include "client/fixture.h"
#include "client/lights.h"
#include "models/model.h"
#include "renderer/particles.h"

using testing::HasSubstr;
using testing::SizeIs;

namespace {

constexpr Protocol NORMAL = Protocol::Normal;

class Entities : public ClientTest {
protected:
    Entities() { EnterLevel(); }

    // A message that shows entity 2, which arrives without any time passing.
    void Show(float time, Vec3 origin, int bits = 0, int model = CUBE)
    {
        Deliver(Script().Time(time).Update(NORMAL, 2, model, origin, bits), 0);
    }

    static Script Beam(int owner, Vec3 start, Vec3 end)
    {
        return Command(svc_temp_entity)
            .Byte({TEMP_LIGHTNING1})
            .Short(owner)
            .Position(start)
            .Position(end);
    }
};

TEST_F(Entities, MoveBetweenTheLastTwoMessages)
{
    struct Case {
        float interval;
        float distance;
        int bits;
        float shown; // 1/32 s after the second message has arrived
    };
    float time = 1;
    for (const Case& step : {
             Case{0.0625, 80, 0, 40}, Case{0.0625, 100, 0, 50},
             Case{0.0625, 101, 0, 101}, // a teleport
             Case{0.0625, 80, UPDATE_NOLERP, 80},
             Case{2, 80, 0, 25}, // only the last tenth of a second of a long gap
         }) {
        Show(time += 1, {});
        Frame(1);
        Show(time += step.interval, {step.distance, 0, 0}, step.bits);
        Frame(1.0 / 32);
        EXPECT_NEAR(cl_entities[2].origin.x, step.shown, 0.01) << step.distance;

        Frame(1); // and never beyond the newer one
        EXPECT_EQ(cl_entities[2].origin.x, step.distance);
        EXPECT_EQ(cl.time, time);
    }

    Type("cl_nolerp 1");
    Show(time + 0.0625f, {});
    EXPECT_EQ(cl_entities[2].origin.x, 0);
}

TEST_F(Entities, TurnTheShortWayRound)
{
    Deliver(Script().Time(2).Short(0x491).Byte({2, CUBE, 120}));
    Frame(1);
    Deliver(Script().Time(2.0625).Short(0x491).Byte({2, CUBE, -120}), 1.0 / 32);
    EXPECT_FLOAT_EQ(cl_entities[2].angles[YAW], 180);
}

TEST_F(Entities, AreVisibleWhileTheServerMentionsThem)
{
    EXPECT_THAT(cl_visible_entities, SizeIs(0)); // the player does not see himself
    Type("chase_active 1");
    Frame();
    EXPECT_THAT(cl_visible_entities, testing::ElementsAre(&cl_entities[1]));

    Show(2, {}, 0, SPINNER);
    Frame(1);
    EXPECT_THAT(cl_visible_entities, testing::ElementsAre(&cl_entities[2]));
    EXPECT_NEAR(cl_entities[2].angles[YAW], 200, 0.01);
    EXPECT_THAT(Type("entities"), HasSubstr("  1:EMPTY\n  2:spinner.mdl: 0  (  0.0,"));
}

TEST_F(Entities, RocketsGlowAndLeaveATrail)
{
    Type("cl_nolerp 1");
    Show(2, {}, 0, ROCKET);
    Show(2.0625, {30, 0, 0}, 0, ROCKET);
    EXPECT_THAT(R_ActiveParticles(), SizeIs(10));
    ASSERT_THAT(cl_dynamic_lights, SizeIs(1));
    EXPECT_EQ(cl_dynamic_lights[0].origin, (Vec3{30, 0, 0}));

    // An explosion takes a slot of its own while the rocket's is lit, and fades.
    Deliver(Command(svc_temp_entity).Byte({TEMP_EXPLOSION}).Position({}), 0);
    Deliver(Script().Time(2.3125));
    CL_DecayLights();
    ASSERT_THAT(cl_dynamic_lights, SizeIs(2));
    EXPECT_EQ(cl_dynamic_lights[1].radius, 350 - 75);

    // The dead light's slot goes to another owner, and its old one must not get it back.
    CL_AllocDlight(7).die = 9;
    CL_AllocDlight(2).die = 9;
    EXPECT_EQ(cl_dynamic_lights[0].key, 7);
    EXPECT_THAT(cl_dynamic_lights, SizeIs(3));
}

TEST_F(Entities, BeamsAreRowsOfSegments)
{
    Deliver(Beam(5, {}, {0, -45, 0}));
    ASSERT_THAT(cl_visible_entities, SizeIs(2));
    EXPECT_EQ(cl_visible_entities[1]->origin, (Vec3{0, -30, 0}));
    EXPECT_EQ(cl_visible_entities[1]->angles[YAW], 270);

    Deliver(Beam(5, {}, {0, 0, -10})); // replaces it
    ASSERT_THAT(cl_visible_entities, SizeIs(1));
    EXPECT_EQ(cl_visible_entities[0]->angles[PITCH], 270);

    Deliver(Beam(cl.viewentity, {500, 500, 500}, {10, 0, 24}));
    EXPECT_EQ(cl_visible_entities.back()->origin, cl_entities[cl.viewentity].origin);

    Deliver(Script().Time(2));
    EXPECT_THAT(cl_visible_entities, SizeIs(0));
}

TEST_F(Entities, TheBeamListGrowsAfterAnOverflow)
{
    Script beams;
    for (int owner = 10; owner < 35; ++owner)
        SZ_Write(beams.buffer, Beam(owner, {}, {10, 0, 0}).buffer.data);

    EXPECT_THAT(OutputOf([&] { Deliver(beams); }), HasSubstr("beam list overflow!\n"));
    EXPECT_THAT(cl_visible_entities, SizeIs(24));
    EXPECT_EQ(OutputOf([&] { Deliver(beams); }), "");
    EXPECT_THAT(cl_visible_entities, SizeIs(25));
}

} // namespace
