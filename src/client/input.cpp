// Buttons, the turning and movement that they ask for, and the move message.
#include "client/input.h"

#include "client/client.h"
#include "client/view.h"
#include "core/clock.h"
#include "core/command.h"
#include "core/console.h"
#include "net/net.h"

#include <algorithm>
#include <utility>

// Key commands record in each Button which keys hold it and whether it went down or up since it
// was last read. CL_BaseMove turns the view and converts the movement buttons into speeds;
// CL_SendMove then writes angles, speeds, triggers and the impulse into one message. Reading a
// button clears its presses and releases, so a second read in the same frame can give another
// answer. The strafe and klook tests therefore hand a shared button, such as in_right, to one
// reader at a time.
Cvar cl_forwardspeed{"cl_forwardspeed", "200", CVAR_ARCHIVE};
Cvar cl_backspeed{"cl_backspeed", "200", CVAR_ARCHIVE};
Cvar cl_sidespeed{"cl_sidespeed", "350"};
Cvar cl_movespeedkey{"cl_movespeedkey", "2.0"};
Cvar cl_yawspeed{"cl_yawspeed", "140"};
Cvar cl_pitchspeed{"cl_pitchspeed", "150"};
Cvar lookspring{"lookspring", "0", CVAR_ARCHIVE};
Cvar lookstrafe{"lookstrafe", "0", CVAR_ARCHIVE};
Cvar sensitivity{"sensitivity", "3", CVAR_ARCHIVE};
Cvar m_pitch{"m_pitch", "0.022", CVAR_ARCHIVE};
Cvar m_yaw{"m_yaw", "0.022", CVAR_ARCHIVE};
Cvar m_forward{"m_forward", "1", CVAR_ARCHIVE};
Cvar m_side{"m_side", "0.8", CVAR_ARCHIVE};

namespace {

constexpr int NO_KEY = 0;
constexpr int TYPED = -1; // stands for the key when the command came without one

// Pitch falls as the view rises, so this is the upward limit.
constexpr float MIN_PITCH = -70;
constexpr float MAX_PITCH = 80;
constexpr float MAX_ROLL = 50;

// A level's first moves may still hold input that was meant for the one before.
constexpr int DROPPED_MOVES = 2;

Cvar cl_upspeed{"cl_upspeed", "200"};
Cvar cl_anglespeedkey{"cl_anglespeedkey", "1.5"};

Button in_forward;
Button in_back;
Button in_moveleft;
Button in_moveright;
Button in_moveup;
Button in_movedown;
Button in_left;
Button in_right;
Button in_lookup;
Button in_lookdown;
Button in_klook;
Button in_attack;
Button in_jump;
Button in_use; // the move message has no place for it

int in_impulse = 0;

// Two keys may hold one button: with keys 119 and 200 both down, letting go of 119 leaves it held
// by 200.
void IN_ButtonPress(Button& button)
{
    const int key = Cmd_Argv(1).empty() ? TYPED : COM_ParseInt(Cmd_Argv(1), IntegerForm::Decimal);
    // An argument of 0 matches a free slot and ends here too, so NO_KEY is not stored as a holder.
    if (std::ranges::count(button.keys, key) != 0)
        return; // the key is repeating

    const auto slot = std::ranges::find(button.keys, NO_KEY);
    if (slot == button.keys.end()) {
        Con_Printf("Three keys down for a button!\n");
        return;
    }
    *slot = key;
    // A second key joining a held button is no new press, so the press is noted only on the way
    // from up to down.
    if (!button.held)
        button.held = button.pressed = true;
}

void IN_ButtonRelease(Button& button)
{
    if (Cmd_Argv(1).empty()) { // typed, to free a stuck button
        // Both slots are emptied whatever keys they hold, and a press not yet read is forgotten.
        button = {.released = true};
        return;
    }

    const auto slot =
        std::ranges::find(button.keys, COM_ParseInt(Cmd_Argv(1), IntegerForm::Decimal));
    if (slot == button.keys.end())
        return; // it went down while a menu had the keys
    *slot = NO_KEY;

    // The button goes up with its last key. An unread press stays set beside the release, which is
    // how CL_KeyState recognises a tap.
    if (button.held && button.keys == std::array{NO_KEY, NO_KEY}) {
        button.held = false;
        button.released = true;
    }
}

void IN_MLookRelease_f()
{
    IN_ButtonRelease(in_mlook);
    // This reads the state after the release, so another key still holding in_mlook prevents the
    // drift.
    if (!in_mlook.held && lookspring.value != 0)
        V_StartPitchDrift();
}

void IN_Impulse_f()
{
    // The number waits for the next move; a second impulse before then replaces the first.
    in_impulse = COM_ParseInt(Cmd_Argv(1));
}

// With the button as a template argument the lambdas need no captures, and every button gets its
// own pair of handlers.
template <Button& BUTTON>
void AddButton(const std::string& name, CommandHandler release = nullptr)
{
    Cmd_AddCommand("+" + name, [] { IN_ButtonPress(BUTTON); });
    Cmd_AddCommand(
        "-" + name, release ? release : [] { IN_ButtonRelease(BUTTON); });
}

// Estimates how much of the frame the button was down, and forgets its presses and releases.
float CL_KeyState(Button& button)
{
    const bool pressed = std::exchange(button.pressed, false);
    const bool released = std::exchange(button.released, false);
    // Down at the end means released and pressed again, up means a short tap. At 140 degrees a
    // second and a frame of 0.1 seconds, the tap turns 3.5 degrees and a full hold 14.
    if (pressed && released)
        return button.held ? 0.75f : 0.25f;
    if (!button.held || released)
        return 0;
    return pressed ? 0.5f : 1;
}

// A tap too short for any frame to see it held still counts once.
bool TakeTrigger(Button& button)
{
    // The exchange must stand first: behind a true `held` it would be skipped, and the old press
    // would fire again after the release.
    return std::exchange(button.pressed, false) || button.held;
}

// Unlike std::clamp this mends a NaN, which an infinite speed leaves behind.
float LimitAngle(float angle, float low, float high)
{
    return std::isnan(angle) ? 0 : std::clamp(angle, low, high);
}

void CL_AdjustAngles()
{
    // With the speed button at 1.5, a frame of 0.02 seconds turns 4.2 degrees at a yaw speed of
    // 140, instead of 2.8.
    const auto seconds =
        static_cast<float>(host_frametime * (in_speed.held ? cl_anglespeedkey.value : 1));
    const float yaw_step = seconds * cl_yawspeed.value;
    const float pitch_step = seconds * cl_pitchspeed.value;
    Vec3& angles = cl.viewangles;

    if (!in_strafe.held) {
        angles[YAW] -= yaw_step * CL_KeyState(in_right);
        angles[YAW] += yaw_step * CL_KeyState(in_left);
        angles[YAW] = AngleMod(angles[YAW]);
    }
    if (in_klook.held) {
        V_StopPitchDrift();
        angles[PITCH] -= pitch_step * CL_KeyState(in_forward);
        angles[PITCH] += pitch_step * CL_KeyState(in_back);
    }

    // Each is read once and kept, because the value is needed twice: a fresh press would give 0.5
    // now and 1 on a second read.
    const float up = CL_KeyState(in_lookup);
    const float down = CL_KeyState(in_lookdown);
    angles[PITCH] -= pitch_step * up;
    angles[PITCH] += pitch_step * down;
    if (up != 0 || down != 0)
        V_StopPitchDrift();

    CL_ClampPitch();
    angles[ROLL] = LimitAngle(angles[ROLL], -MAX_ROLL, MAX_ROLL);
}

// Equal holds cancel out, and both buttons lose their presses and releases even then.
float Opposed(const Cvar& speed, Button& positive, Button& negative)
{
    return speed.value * CL_KeyState(positive) - speed.value * CL_KeyState(negative);
}

} // namespace

void CL_InitInput()
{
    AddButton<in_moveup>("moveup");
    AddButton<in_movedown>("movedown");
    AddButton<in_left>("left");
    AddButton<in_right>("right");
    AddButton<in_forward>("forward");
    AddButton<in_back>("back");
    AddButton<in_lookup>("lookup");
    AddButton<in_lookdown>("lookdown");
    AddButton<in_strafe>("strafe");
    AddButton<in_moveleft>("moveleft");
    AddButton<in_moveright>("moveright");
    AddButton<in_speed>("speed");
    AddButton<in_attack>("attack");
    AddButton<in_use>("use");
    AddButton<in_jump>("jump");
    AddButton<in_klook>("klook");
    AddButton<in_mlook>("mlook", IN_MLookRelease_f);
    Cmd_AddCommand("impulse", IN_Impulse_f);

    Cvar_RegisterVariables(cl_upspeed, cl_forwardspeed, cl_backspeed, cl_sidespeed, cl_movespeedkey,
                           cl_yawspeed, cl_pitchspeed, cl_anglespeedkey, lookspring, lookstrafe,
                           sensitivity, m_pitch, m_yaw, m_forward, m_side);
}

void CL_ClampPitch()
{
    cl.viewangles[PITCH] = LimitAngle(cl.viewangles[PITCH], MIN_PITCH, MAX_PITCH);
}

MoveCommand CL_BaseMove()
{
    CL_AdjustAngles();

    MoveCommand cmd;
    // While strafing, right and moveright add up: both held give 700 at the default side speed.
    if (in_strafe.held)
        cmd.sidemove += Opposed(cl_sidespeed, in_right, in_left);
    cmd.sidemove += Opposed(cl_sidespeed, in_moveright, in_moveleft);
    cmd.upmove += Opposed(cl_upspeed, in_moveup, in_movedown);
    if (!in_klook.held) {
        cmd.forwardmove += cl_forwardspeed.value * CL_KeyState(in_forward);
        cmd.forwardmove -= cl_backspeed.value * CL_KeyState(in_back);
    }

    if (in_speed.held) {
        cmd.forwardmove *= cl_movespeedkey.value;
        cmd.sidemove *= cl_movespeedkey.value;
        cmd.upmove *= cl_movespeedkey.value;
    }
    return cmd;
}

void CL_SendMove(const MoveCommand& cmd)
{
    cl.cmd = cmd;

    static MessageBuffer message;
    SZ_Clear(message);
    MSG_WriteByte(message, clc_move);
    MSG_WriteFloat(message, static_cast<float>(cl.mtime[0])); // lets the server measure the ping
    for (int axis = 0; axis < 3; ++axis)
        MSG_WriteAngle(message, cl.viewangles[axis]);
    for (const float speed : {cmd.forwardmove, cmd.sidemove, cmd.upmove})
        MSG_WriteShort(message, ToInt(speed));
    // Both triggers are read here, so a press is spent on this move and cannot show up in the next
    // unless the button is still held.
    MSG_WriteByte(message, (TakeTrigger(in_attack) ? BUTTON_ATTACK : 0) |
                               (TakeTrigger(in_jump) ? BUTTON_JUMP : 0));
    // The impulse goes out once; later moves carry 0 until the command runs again.
    MSG_WriteByte(message, std::exchange(in_impulse, 0));

    // The test comes after the message is built, so triggers and impulse are used up even when
    // nothing is sent. The counter rises only outside demo playback: moves 1 and 2 are dropped and
    // the third is sent.
    if (cls.demoplayback || ++cl.movemessages <= DROPPED_MOVES)
        return;
    if (!NET_SendUnreliableMessage(cls.netcon, message)) {
        Con_Printf("CL_SendMove: lost server connection\n");
        CL_Disconnect();
    }
}
