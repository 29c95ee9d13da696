// Keys, the wheel, the cursor and recorded gamepad states, into the running game.
#include "client/input.h"
#include "host/devices.h"
#include "host/input_queue.h"
#include "host/recovery.h"
#include "platform/gamepad.h"
#include "platform/translate.h"
#include "server/server.h"
#include "support/game.h"
#include "system/system.h"
#include "ui/menu.h"

#include <utility>

using testing::ElementsAre;

namespace {

// The window's centre and the cursor, in screen pixels, in place of the system's. The tests move
// both; until one brings the window to the front, the cursor is out of use.
struct {
    bool in_front = false;
    ScreenPoint centre;
    ScreenPoint cursor;
} screen;

} // namespace

// This takes the place of the system's function, so it has to stand outside the unnamed namespace
// to be linked. It puts the cursor on the centre and returns how far away it was: a cursor at
// 740,260 with the centre at 640,360 gives 100,-100.
std::optional<RecenteredCursor> Sys_RecenterCursor()
{
    if (!screen.in_front)
        return std::nullopt;
    const ScreenPoint was = std::exchange(screen.cursor, screen.centre);
    return RecenteredCursor{{was.x - screen.centre.x, was.y - screen.centre.y}, screen.centre};
}

namespace {

class Input : public GameTest {
protected:
    void SetUp() override
    {
        Boot();
        Enter("map start");
        drawing = false;
        Pad(PadState{});
        Frames(4);
    }

    // The queue is drained before the frames run, so that they already see the new state. An empty
    // optional means that no pad is connected.
    void Pad(const std::optional<PadState>& pad, int frames = 2) const
    {
        IN_PollGamepad(pad);
        Sys_DrainInputQueue();
        Frames(frames);
    }

    void Tap(uint16_t button) const
    {
        // The pad reports states, not events, so a key goes up only because the next state lacks
        // the button.
        Pad(PadState{button});
        Pad(PadState{});
    }
};

TEST(Translate, KeysAndTheCommandLine)
{
    // Each row holds the virtual key, the character that the system gives for it, and the expected
    // key. Letters come out in lower case, a key with character 0 is found by its virtual key, and
    // one that is unknown by both gives 0.
    const std::array<unsigned, 3> keys[] = {
        {'W', 'W', 'w'}, {'7', '7', '7'}, {38, 0, K_UPARROW},
        {123, 0, K_F12}, {125, 0, K_DEL}, {161, 0, K_SHIFT},
        {192, '`', '`'}, {97, '1', '1'},  {221, 0x800000B4, K_PAUSE},
        {20, 0, 0},
    };
    for (const auto& [virtual_key, character, key] : keys)
        EXPECT_EQ(Sys_TranslateKey(virtual_key, character), int(key)) << virtual_key;
    // Quotes don't hold words together, blanks at the ends make no empty arguments, and bytes
    // above 127 pass unchanged.
    EXPECT_THAT(Sys_SplitCommandLine("a  \"b c\"\t\xC3\xBC "),
                ElementsAre("a", "\"b", "c\"", "\xC3\xBC"));
}

TEST_F(Input, TheWheelCountsWholeNotches)
{
    Type("bind MWHEELUP \"echo up\"; bind MWHEELDOWN \"echo down\"");
    // A notch is 120. So 239 is one notch up and not two, -119 is none, and -240 is two down.
    for (const int delta : {239, -119, -240})
        Sys_QueueWheel(delta);
    Sys_DrainInputQueue();
    EXPECT_EQ(Type(""), "up \ndown \ndown \n");
}

TEST_F(Input, ThePadsSticksMoveTurnAndLook)
{
    // Both values lie in the dead zone and count as zero.
    Pad(PadState{.left_x = 7848, .left_y = -7848});
    EXPECT_EQ(joy_values[JOY_X], 0);
    // The scale is 32768, so the first stick value is exactly -1 and the second exactly a half.
    // The dead zone is not subtracted from larger values, or the half would come out smaller.
    Pad(PadState{.left_x = -32768, .left_y = 16384});
    EXPECT_EQ(cl.cmd.sidemove, -cl_sidespeed.value);
    EXPECT_EQ(cl.cmd.forwardmove, cl_forwardspeed.value / 2);

    Pad(PadState{.right_x = 16384, .right_y = -16384}, 32);
    EXPECT_NEAR(std::remainder(cl.viewangles[YAW], 360), -cl_yawspeed.value / 4, 0.5);
    EXPECT_NEAR(cl.viewangles[PITCH], cl_pitchspeed.value / 4, 0.5);
    // The right stick is still held, so the pitch would go on growing; it stops at 80.
    Frames(128);
    EXPECT_EQ(cl.viewangles[PITCH], 80);
}

TEST_F(Input, UnpluggingThePadReleasesWhatItHeld)
{
    // The trigger counts as a button from 128 on, so 127 must not fire.
    Pad(PadState{.right_trigger = 127});
    EXPECT_EQ(
        EdictNum { 1 } -> button0, 0);
    Pad(PadState{.buttons = PAD_A, .right_trigger = 128, .left_y = 30000});
    EXPECT_EQ(
        EdictNum { 1 } -> button0 + EdictNum { 1 } -> button2, 2);
    // No state with released buttons ever arrives from a pad that is gone, so the loss itself has
    // to let go of the buttons and the stick.
    Pad(std::nullopt);
    EXPECT_EQ(
        EdictNum { 1 } -> button0 + EdictNum { 1 } -> button2, 0);
    EXPECT_EQ(joy_values[JOY_Y], 0);
}

// The cursor stays where the last move put it while the window's centre moves away from it.
TEST_F(Input, ResizingOrMovingTheWindowDoesNotTurnTheView)
{
    // Without the filter a move is not averaged with the one before, and with sensitivity 1 the
    // turn is the distance times m_yaw or m_pitch.
    Type("+mlook; m_filter 0; sensitivity 1");
    screen = {.in_front = true, .centre = {956, 526}, .cursor = {956, 526}};
    // These frames take in the first centre, so that the loop starts with a cursor at rest.
    Frames(2);
    const std::pair<ScreenPoint, const char*> windows[] = {
        {{640, 360}, "1912x1053 to 1280x720"},
        {{160, 100}, "to 320x200"},
        {{460, 300}, "moved"},
    };
    for (const auto& [centre, change] : windows) {
        const Vec3 angles = cl.viewangles;
        const auto turned = [&](int axis) {
            return std::remainder(cl.viewangles[axis] - angles[axis], 360);
        };
        screen.centre = centre;
        // In the first round the cursor is 316,166 away from the new centre, which is just how far
        // the centre itself has moved. That part has to be taken out, or the view would swing.
        Frames(1);
        EXPECT_NEAR(turned(YAW), 0, 0.01) << change;
        EXPECT_NEAR(turned(PITCH), 0, 0.01) << change;
        EXPECT_EQ(screen.cursor, centre) << change;

        screen.cursor.x += 100;
        screen.cursor.y -= 100;
        Frames(1);
        EXPECT_NEAR(turned(YAW), -100 * m_yaw.value, 0.01) << change;
        EXPECT_NEAR(turned(PITCH), -100 * m_pitch.value, 0.01) << change;
    }
}

TEST_F(Input, InTheMenusThePadIsAKeyboard)
{
    Tap(PAD_START);
    Tap(PAD_UP);
    Tap(PAD_A);
    ASSERT_EQ(menu_state, MenuState::Quit);
    // B is no way out of the question whether to quit; only the answer that follows ends it.
    Tap(PAD_B);
    EXPECT_EQ(menu_state, MenuState::Quit);
    // The exception leaves through Tap.
    EXPECT_THROW(Tap(PAD_Y), HostQuit);
    EXPECT_TRUE(host_quit);
}

} // namespace
