// Maps the six joystick axes to moving, turning and looking.
#include "host/devices.h"

#include "client/input.h"
#include "client/view.h"
#include "core/arguments.h"
#include "core/clock.h"
#include "core/command.h"
#include "core/console.h"
#include "scene/scene.h"

#include <utility>

namespace {

constexpr int ACTION_BITS = 0x0F;
constexpr int RELATIVE_BIT = 0x10;

Cvar joystick{"joystick", "0", CVAR_ARCHIVE};
Cvar joyname{"joyname", "joystick"};
Cvar joyadvanced{"joyadvanced", "0"};
std::array<Cvar, NUM_JOY_AXES> joyadvaxis{{
    {"joyadvaxisx", "0"},
    {"joyadvaxisy", "0"},
    {"joyadvaxisz", "0"},
    {"joyadvaxisr", "0"},
    {"joyadvaxisu", "0"},
    {"joyadvaxisv", "0"},
}};
Cvar joyforwardthreshold{"joyforwardthreshold", "0.15"};
Cvar joysidethreshold{"joysidethreshold", "0.15"};
Cvar joypitchthreshold{"joypitchthreshold", "0.15"};
Cvar joyyawthreshold{"joyyawthreshold", "0.15"};
Cvar joyforwardsensitivity{"joyforwardsensitivity", "-1.0"};
Cvar joysidesensitivity{"joysidesensitivity", "-1.0"};
Cvar joypitchsensitivity{"joypitchsensitivity", "1.0"};
Cvar joyyawsensitivity{"joyyawsensitivity", "-1.0"};
Cvar in_anglescaling{"in_anglescaling", "0.1"};

// The order is part of the settings' meaning, because the joyadvaxis variables hold these numbers:
// 1 is Forward and 4 is Turn.
enum class AxisAction { None, Forward, Look, Side, Turn };

struct JoyAxis {
    AxisAction action = AxisAction::None;
    bool relative = false; // its value is a step, not a speed
};

// The state of the mapping: allowed is settled at start-up, mapped turns true at the first move,
// and axes is rebuilt by IN_JoyAdvancedUpdate_f.
struct {
    bool allowed = false;
    bool mapped = false;
    std::array<JoyAxis, NUM_JOY_AXES> axes;
} joy;

// Measures the distance from the centre in either direction. A value exactly on the threshold
// still counts as rest.
bool Beyond(float value, const Cvar& threshold)
{
    return std::abs(value) > threshold.value;
}

float Speed()
{
    return in_speed.held ? cl_movespeedkey.value : 1;
}

// With the default side settings, a value of 0.1 lies within the threshold of 0.15 and gives 0,
// while 0.5 at a full speed of 200 gives 0.5 * -1 * 200 = -100, before the speed key's factor.
float Movement(float value, const Cvar& threshold, const Cvar& gain, const Cvar& full_speed)
{
    return Beyond(value, threshold) ? value * gain.value * Speed() * full_speed.value : 0;
}

// A relative value is a step, so the frame's length plays no part: 0.5 with a gain of 1 turns 90
// degrees. Otherwise the value is a speed and is scaled by the frame time, which keeps the turn
// rate the same at every frame rate: 0.5 at 150 degrees a second over 0.02 seconds gives 1.5. The
// threshold is left to the caller.
float Rotation(float value, bool relative, const Cvar& gain, const Cvar& full_speed)
{
    if (relative)
        return value * gain.value * Speed() * 180;
    return value * gain.value * static_cast<float>(Speed() * host_frametime) * full_speed.value;
}

void Look(float value, bool relative, float direction)
{
    const bool looking = Beyond(value, joypitchthreshold);
    if (looking)
        cl.viewangles[PITCH] +=
            direction * Rotation(value, relative, joypitchsensitivity, cl_pitchspeed);
    // Looking stops the view from drifting back to level. A stick at rest stops it too, unless
    // lookspring is set.
    if (looking || lookspring.value == 0)
        V_StopPitchDrift();
}

void ApplyAxis(JoyAxis axis, float value, MoveCommand& cmd)
{
    const float sideways = Movement(value, joysidethreshold, joysidesensitivity, cl_sidespeed);
    switch (axis.action) {
    case AxisAction::Forward:
        // Only in the simple mapping does holding mouse look turn the forward axis into a look
        // axis, with the sign of m_pitch choosing the direction. The advanced mapping keeps it for
        // moving, as Look is an action of its own there.
        if (joyadvanced.value == 0 && in_mlook.held)
            Look(value, false, m_pitch.value < 0 ? -1 : 1);
        else
            cmd.forwardmove +=
                Movement(value, joyforwardthreshold, joyforwardsensitivity, cl_forwardspeed);
        break;
    case AxisAction::Look:
        // Without mouse look held, this axis does nothing.
        if (in_mlook.held)
            Look(value, axis.relative, 1);
        break;
    case AxisAction::Side: cmd.sidemove += sideways; break;
    case AxisAction::Turn:
        if (CL_IsStrafing())
            cmd.sidemove -= sideways;
        else if (Beyond(value, joyyawthreshold))
            cl.viewangles[YAW] += Rotation(value, axis.relative, joyyawsensitivity, cl_yawspeed);
        break;
    default: break;
    }
}

// Rebuilds the whole mapping from the variables. It runs at the first move and whenever the
// command is given.
void IN_JoyAdvancedUpdate_f()
{
    // Axes that are not assigned below stay at None. The stored positions are cleared as well, so
    // an old reading does not act under a new mapping.
    joy.axes = {};
    for (std::atomic<float>& value : joy_values)
        value = 0;

    if (joyadvanced.value == 0) {
        joy.axes[JOY_X].action = AxisAction::Turn;
        joy.axes[JOY_Y].action = AxisAction::Forward;
        return;
    }
    if (joyname.string != "joystick")
        Con_Printf("\n%s configured\n\n", joyname.string.c_str());
    for (int i = 0; i < NUM_JOY_AXES; ++i) {
        const int setting = ToInt(joyadvaxis[i].value);
        // A setting of 20 is 0x14: the low bits give 4, Turn, and the bit 0x10 makes it relative.
        // Low bits from 5 to 15 name no action and end in the default case of ApplyAxis.
        joy.axes[i] = {static_cast<AxisAction>(setting & ACTION_BITS),
                       (setting & RELATIVE_BIT) != 0};
    }
}

} // namespace

void IN_InitJoystick()
{
    Cvar_RegisterVariables(joystick, joyname, joyadvanced);
    for (Cvar& axis : joyadvaxis)
        Cvar_RegisterVariable(axis);
    Cvar_RegisterVariables(joyforwardthreshold, joysidethreshold, joypitchthreshold,
                           joyyawthreshold, joyforwardsensitivity, joysidesensitivity,
                           joypitchsensitivity, joyyawsensitivity, in_anglescaling);
    Cmd_AddCommand("joyadvancedupdate", IN_JoyAdvancedUpdate_f);
    joy.allowed = !COM_CheckParm("-nojoy");
}

void IN_JoyMove(MoveCommand& cmd)
{
    if (!joy.allowed)
        return;
    // Mapped at the first move, not at start-up, so values set before then are used. Later changes
    // to the joyadvaxis variables need the joyadvancedupdate command. This happens even while no
    // joystick is present.
    if (!std::exchange(joy.mapped, true))
        IN_JoyAdvancedUpdate_f();
    if (!joy_present)
        return;

    // The window thread may write at any time. Passing the value by copy gives ApplyAxis one
    // reading for all its tests and sums.
    for (int i = 0; i < NUM_JOY_AXES; ++i)
        ApplyAxis(joy.axes[i], joy_values[i], cmd);
    // Several axes may add to the pitch, so it is limited once, after the last of them.
    CL_ClampPitch();
}
