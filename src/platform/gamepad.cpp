// In the menus the pad acts as a keyboard; in the game its buttons press the game's buttons.
#include "platform/gamepad.h"

#include "host/devices.h"
#include "host/input_queue.h"
#include "ui/keys.h"
#include "ui/menu.h"

#include <cstdlib>
#include <utility>

namespace {

// A trigger reads 0 to 255, and counts as pressed from 128 up.
constexpr int TRIGGER_THRESHOLD = 127;
constexpr int DEAD_ZONE = 7848;

// The triggers count as two more buttons.
constexpr int PAD_LEFT_TRIGGER = 0x10000;
// Both trigger bits lie above the 16 that PadState::buttons can hold, so ButtonsOf can merge them
// without hiding a real button.
constexpr int PAD_RIGHT_TRIGGER = 0x20000;

// A key, or else a command. One that begins with a plus sign is released with a minus sign.
struct PadAction {
    // Looked at only when `command` is null; an action left empty therefore queues key number 0.
    int key = 0;
    const char* command = nullptr;
};

struct PadBinding {
    int button;
    PadAction in_menu;
    PadAction on_quit_screen;
    PadAction in_game;
    PadAction elsewhere;
};

constexpr PadBinding Always(int button, PadAction action)
{
    return {button, action, action, action, action};
}

// Without a `quit_key` the button gives key 0 on the quit screen, so that a press meant for the
// menu confirms nothing there. Only PAD_Y passes one.
constexpr PadBinding MenuOrGame(int button, int key, const char* command, int quit_key = 0)
{
    return {button, {key}, {quit_key}, {0, command}, {}};
}

constexpr PadBinding BINDINGS[] = {
    Always(PAD_START, {K_ESCAPE}),
    Always(PAD_BACK, {K_ESCAPE}),
    MenuOrGame(PAD_A, K_ENTER, "+jump"),
    MenuOrGame(PAD_B, K_ESCAPE, "+movedown"),
    MenuOrGame(PAD_X, K_ENTER, "+speed"),
    MenuOrGame(PAD_Y, K_ESCAPE, "+moveup", 'y'),
    MenuOrGame(PAD_LEFT_TRIGGER, K_ENTER, "+attack"),
    MenuOrGame(PAD_LEFT_SHOULDER, K_ESCAPE, "impulse 10"),
    MenuOrGame(PAD_RIGHT_TRIGGER, K_ENTER, "+attack"),
    MenuOrGame(PAD_RIGHT_SHOULDER, K_ESCAPE, "impulse 10"),
    Always(PAD_UP, {K_UPARROW}),
    Always(PAD_LEFT, {K_LEFTARROW}),
    Always(PAD_RIGHT, {K_RIGHTARROW}),
    Always(PAD_DOWN, {K_DOWNARROW}),
    Always(PAD_LEFT_STICK, {0, "centerview"}),
    Always(PAD_RIGHT_STICK, {0, "+mlook"}),
};

// The left stick moves and strafes, the right one turns and looks.
constexpr const char* DEFAULT_SETTINGS[] = {
    "joyadvanced 1", "joyadvaxisx 3", "joyadvaxisy 1",
    "joyadvaxisz 4", "joyadvaxisr 2", "joyadvancedupdate",
};

int ButtonsOf(const PadState& pad)
{
    return pad.buttons | (pad.left_trigger > TRIGGER_THRESHOLD ? PAD_LEFT_TRIGGER : 0) |
           (pad.right_trigger > TRIGGER_THRESHOLD ? PAD_RIGHT_TRIGGER : 0);
}

PadAction CurrentAction(const PadBinding& binding)
{
    switch (key_dest.load()) {
    case KeyDest::Menu:
        return menu_state == MenuState::Quit ? binding.on_quit_screen : binding.in_menu;
    case KeyDest::Game: return binding.in_game;
    default: return binding.elsewhere;
    }
}

// A key gets both its events. Of the commands, "+attack" is answered by "-attack" on release,
// while "impulse 10" acts on the press alone and its release queues nothing.
void QueueAction(PadAction action, bool down)
{
    if (!action.command)
        Sys_QueueKeyEvent(action.key, down);
    else if (down)
        Sys_QueueCommand(action.command);
    else if (action.command[0] == '+')
        Sys_QueueCommand('-' + std::string(action.command + 1));
}

void MoveAxis(JoyAxisName axis, int sign, int before, int now)
{
    // A value of exactly 7848 still counts as rest. Past it the value is passed on whole, so the
    // axis steps from 0 to about 0.24 instead of growing from 0.
    const auto outside_dead_zone = [](int value) {
        return std::abs(value) > DEAD_ZONE ? value : 0;
    };
    // Moves within the dead zone, say from 5000 to 7000, compare as 0 and 0 and write nothing. A
    // stick at 16384 with sign -1 writes -0.5.
    if (outside_dead_zone(now) != outside_dead_zone(before))
        joy_values[axis] = static_cast<float>(sign * outside_dead_zone(now)) / 32768;
}

void IN_TranslateGamepad(const PadState& before, const PadState& now)
{
    // The exclusive or keeps just the buttons that differ, so one that is held down queues nothing
    // more until it is let go.
    const int changed = ButtonsOf(before) ^ ButtonsOf(now);
    for (const PadBinding& binding : BINDINGS) {
        if (changed & binding.button)
            QueueAction(CurrentAction(binding), (ButtonsOf(now) & binding.button) != 0);
    }
    MoveAxis(JOY_X, -1, before.left_x, now.left_x);
    MoveAxis(JOY_Y, -1, before.left_y, now.left_y);
    MoveAxis(JOY_Z, +1, before.right_x, now.right_x);
    MoveAxis(JOY_R, -1, before.right_y, now.right_y);
}

} // namespace

void IN_PollGamepad(const std::optional<PadState>& pad)
{
    static PadState previous;

    // The exchange yields the presence at the last poll, so the default settings are queued once
    // for each connection, and again after the pad is plugged back in.
    const bool was_present = joy_present.exchange(pad.has_value());
    if (pad && !was_present) {
        for (const char* line : DEFAULT_SETTINGS)
            Sys_QueueCommand(line);
    }
    // An unplugged pad releases whatever it held.
    const PadState now = pad.value_or(PadState{});
    IN_TranslateGamepad(std::exchange(previous, now), now);
}
