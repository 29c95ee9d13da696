// The camera and the display palette.
#include "client/fixture.h"
#include "client/palette.h"
#include "client/view.h"
#include "core/clock.h"
#include "models/palette.h"
#include "renderer/video.h"
#include "renderer/view.h"

#include <algorithm>

namespace {

// Drives the client's camera in a running level and checks the view and the palette that come out
// of it. A test changes the state in cl or types console commands, then calls Look, which moves
// the clock, draws the scene and rebuilds display_palette. View state carries over from one Look
// to the next, so the order of the calls and their seconds decide the expected values.
constexpr float EYE_HEIGHT = 24 + 22 + 1.0f / 32;

class View : public ClientTest {
protected:
    View() { EnterLevel(); }

    // Refers to the global r_viewdef, which the next call overwrites: copy it to compare two
    // frames. With 0 seconds nothing that depends on time moves on.
    static const ViewDef& Look(double seconds = 0)
    {
        host_frametime = seconds;
        cl.oldtime = cl.time;
        cl.time += seconds;
        V_RenderScene();
        V_RebuildPalette();
        return r_viewdef;
    }

    static uint32_t BaseColor(int index)
    {
        const Rgb color = PaletteColor(index);
        return 0xFF000000 | color.red << 16 | color.green << 8 | color.blue;
    }
};

TEST_F(View, BobsAndRollsWithThePlayersSpeed)
{
    EXPECT_EQ(Look(0.1).origin, (Vec3{1.0f / 32, 1.0f / 32, EYE_HEIGHT}));

    cl.velocity = {0, -320, 0};
    std::vector<float> bobs(60);
    // Sixty frames of 0.01 s cover 0.6 s. The samples may miss the exact trough, hence the
    // tolerance below, but they do reach 4.
    std::ranges::generate(bobs, [] { return Look(0.01).origin.z - EYE_HEIGHT; });
    EXPECT_NEAR(std::ranges::min(bobs), -2.56, 0.01);
    EXPECT_EQ(std::ranges::max(bobs), 4);
    EXPECT_EQ(Look().angles[ROLL], 2);

    Type("cl_bobcycle 0");
    EXPECT_EQ(Look().origin.z, EYE_HEIGHT);
}

TEST_F(View, RecoilTurnsTheViewButNotTheAim)
{
    cl.viewangles = {10, 20, 0};
    cl.punchangle = {-2, 1, 0};
    EXPECT_EQ(Look().angles, (Vec3{8, 21, 0}));
    EXPECT_EQ(cl.viewangles, (Vec3{10, 20, 0}));
}

TEST_F(View, FollowsAStepUpSmoothly)
{
    Look();
    cl.onground = true;
    cl_entities[1].origin.z += 16;
    // The view first lags the step of 16 by 12, then gains 8 in 0.1 s; the last frame needs only
    // the remaining 4.
    EXPECT_FLOAT_EQ(Look(0.01).origin.z, EYE_HEIGHT + 4);
    EXPECT_FLOAT_EQ(Look(0.1).origin.z, EYE_HEIGHT + 12);
    EXPECT_FLOAT_EQ(Look(0.1).origin.z, EYE_HEIGHT + 16);
}

TEST_F(View, PitchDriftsBackOnceItIsLetGo)
{
    cl.onground = true;
    cl.viewangles[PITCH] = 40;
    V_StopPitchDrift();
    EXPECT_EQ(Look(0.05).angles[PITCH], 40);

    Type("lookspring 1; +mlook 1; -mlook 1");
    // Drifts 25 degrees in 0.05 s, from 40 to 15. Another 25 would pass the level, so the next
    // frame stops at 0.
    EXPECT_FLOAT_EQ(Look(0.05).angles[PITCH], 15);
    EXPECT_EQ(Look(0.05).angles[PITCH], 0);
}

TEST_F(View, ChaseCameraStandsBehindAndAimsAtTheSameSpot)
{
    Type("chase_active 1");
    cl.viewangles = {0, 90, 0};
    EXPECT_LT(Length(Look().origin - Vec3{0, -100, EYE_HEIGHT + 16}), 0.1);

    cl.viewangles[PITCH] = 45; // at the floor
    EXPECT_NEAR(Look().angles[PITCH], std::atan(std::sqrt(0.5)) / RADIANS_PER_DEGREE, 0.01);
}

// The weapon is held at the eye, where the chase camera sees the back of the player's head.
TEST_F(View, ChaseCameraLeavesTheWeaponOut)
{
    cl.stats[STAT_WEAPON] = CUBE;
    const auto frame_with = [](const char* lines) {
        Type(lines);
        Look();
        return Bytes(vid.buffer, vid.buffer + vid.rowbytes * vid.height);
    };
    const Bytes chased = frame_with("chase_active 1; r_drawviewmodel 1");
    EXPECT_TRUE(chased == frame_with("r_drawviewmodel 0"));

    // Shows that the weapon does get its model without the chase camera, so the equal frames above
    // are not for want of one.
    frame_with("chase_active 0; r_drawviewmodel 1");
    EXPECT_EQ(cl.viewent.model, cl.model_precache[CUBE]);
}

TEST_F(View, StandsStillWhilePausedEvenInStereo)
{
    Type("lcd_x 3; lcd_yaw 1");
    // A copy, since the next Look writes to the same r_viewdef.
    const ViewDef before = Look();
    cl.paused = true;
    cl.viewangles[YAW] = 90;
    EXPECT_EQ(Look().origin, before.origin);
    EXPECT_EQ(Look().angles, before.angles);
}

TEST_F(View, DamageKicksAndFlashesForASecond)
{
    Look();
    EXPECT_EQ(display_palette[40], BaseColor(40));
    EXPECT_EQ(display_palette[255] >> 24, 0);

    Deliver(Command(svc_damage).Byte({0, 100}).Position({0, -50, 24})); // from the right
    EXPECT_FLOAT_EQ(Look().angles[ROLL], 30);
    // 150 * 255 is 38250, and >> 8 makes it 149 of red.
    EXPECT_EQ(display_palette[0], 0xFF000000 | (150 * 255 >> 8) << 16);

    Look(0.5);
    EXPECT_EQ(Look().angles[ROLL], 0);
    EXPECT_EQ(cl.cshifts[CSHIFT_DAMAGE].percent, 75);
    Look(0.5);
    Look();
    EXPECT_EQ(display_palette[40], BaseColor(40));
}

TEST_F(View, GammaAndTintsStayWithinAByte)
{
    Look();
    Type("gamma 0.5");
    Look();
    EXPECT_EQ(display_palette[0], 0xFF0B0B0B);

    // Each channel has to be clamped by itself, to 255, 0 and 255, or it would spill into its
    // neighbours.
    Type("gamma 1; v_cshift 2147483647 -2147483648 300 2147483647");
    Look();
    EXPECT_EQ(display_palette[40], 0xFFFF00FF);
}

} // namespace
