// Buttons, and the move messages that they make.
#include "client/fixture.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class Buttons : public ClientTest {
protected:
    Buttons() { EnterLevel(); }

    // The move message of a frame that begins with these console lines.
    Bytes MoveAfter(std::string_view lines, double seconds = 0.01)
    {
        Type(lines);
        Frame(seconds);
        const std::vector<Bytes> messages = Received();
        // Empty when the frame sent nothing, as happens in the first frames of a level.
        return messages.empty() ? Bytes() : messages.front();
    }
};

TEST_F(Buttons, CountForThePartOfTheFrameThatTheyWereDown)
{
    // The rows build on each other, so their order matters. At a full speed of 200, a press during
    // the frame counts half, a release and new press three quarters, and a press and release one
    // quarter. With +speed the half press doubles to 200; in the next row key 2 still holds
    // forward, and 200 - 100 for back leaves 100.
    const std::pair<const char*, float> frames[]{
        {"+forward 1", 100},
        {"+forward 1", 200}, // a repeat
        {"+forward 2; -forward 1", 200},
        {"-forward 9", 200}, // a key that never pressed it
        {"-forward 2; +forward 2", 150},
        {"-forward 2", 0},
        {"+forward 1; -forward 1", 50},
        {"+forward 1; +forward 2; +forward 3; +speed", 200},
        {"-forward 1; -speed; +back", 100},
        {"-forward", -200}, // typed, it frees the button of every key
    };
    for (const auto& [lines, speed] : frames) {
        MoveAfter(lines);
        EXPECT_EQ(cl.cmd.forwardmove, speed) << lines;
    }
    EXPECT_EQ(Type("+jump 1; +jump 2; +jump 3"), "Three keys down for a button!\n");
}

TEST_F(Buttons, MakeTheMoveMessage)
{
    EXPECT_THAT(MoveAfter(""), IsEmpty());
    EXPECT_THAT(MoveAfter(""), IsEmpty());

    cl.viewangles = {-45, 90, 0};
    // After the code come the time 1.0 as a float, the angles in 256ths of a turn (-45 is 0xE0)
    // and three speeds as shorts: 0, -175 (0xFF51) and 100. Buttons 3 is attack plus jump, since a
    // tap within the frame still counts, and the impulse keeps its low byte, 7.
    EXPECT_THAT(
        MoveAfter("+moveleft; +moveup; +attack 5; -attack 5; +jump; impulse 0x107"),
        ElementsAre(clc_move, 0, 0, 0x80, 0x3F, 0xE0, 64, 0, 0, 0, 0x51, 0xFF, 100, 0, 3, 7));
    // The tap and the impulse are spent after one message; the held jump stays.
    EXPECT_THAT(std::span<const uint8_t>(MoveAfter("")).last(2), ElementsAre(BUTTON_JUMP, 0));
}

TEST_F(Buttons, TurnTheViewUnlessTheyMoveThePlayer)
{
    // A frame of no length uses up the half-counted press, so the next one turns for its full half
    // second: 70 degrees right of 0 is 290.
    MoveAfter("+right", 0);
    MoveAfter("", 0.5);
    EXPECT_NEAR(cl.viewangles[YAW], 290, 0.01);
    MoveAfter("+strafe", 0.5);
    EXPECT_NEAR(cl.viewangles[YAW], 290, 0.01);
    EXPECT_EQ(cl.cmd.sidemove, 350);

    MoveAfter("+lookdown", 2);
    // Two seconds of looking down stop at the limit of 80, and four of looking up at -70.
    EXPECT_EQ(cl.viewangles[PITCH], 80);
    MoveAfter("-lookdown; +klook; +forward", 4);
    EXPECT_EQ(cl.viewangles[PITCH], -70);
    EXPECT_EQ(cl.cmd.forwardmove, 0);
    EXPECT_TRUE(cl.nodrift);
}

} // namespace
