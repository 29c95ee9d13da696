// Turns the cursor's offset from the window's centre into turning, looking or movement.
#include "host/devices.h"

#include "client/input.h"
#include "client/view.h"
#include "core/arguments.h"
#include "core/command.h"
#include "scene/scene.h"
#include "system/system.h"
#include "ui/keys.h"

#include <utility>

namespace {

Cvar m_filter{"m_filter", "1"};

struct {
    bool available = false;
    // Where the previous move put the cursor, when it did. An offset from anywhere else means
    // nothing: a window that is resized or moved has its centre elsewhere, though the cursor stays.
    std::optional<ScreenPoint> centre;
    CursorOffset previous;
} mouse;

float Scale(int offset, int previous)
{
    const float filtered = m_filter.value != 0 ? static_cast<float>(offset + previous) * 0.5f
                                               : static_cast<float>(offset);
    return filtered * sensitivity.value;
}

void IN_ForceCenterView_f()
{
    cl.viewangles[PITCH] = 0;
}

} // namespace

void IN_InitMouse()
{
    Cvar_RegisterVariable(m_filter);
    Cmd_AddCommand("force_centerview", IN_ForceCenterView_f);
    mouse.available = !COM_CheckParm("-nomouse");
}

void IN_MouseMove(MoveCommand& cmd)
{
    const auto cursor =
        mouse.available && key_dest == KeyDest::Game ? Sys_RecenterCursor() : std::nullopt;
    const auto put_at =
        std::exchange(mouse.centre, cursor ? std::optional(cursor->centre) : std::nullopt);
    if (!cursor)
        return;

    const CursorOffset offset = put_at == cursor->centre ? cursor->offset : CursorOffset{};
    const CursorOffset previous = std::exchange(mouse.previous, offset);
    const float x = Scale(offset.x, previous.x);
    const float y = Scale(offset.y, previous.y);

    const bool strafing = CL_IsStrafing();
    if (strafing)
        cmd.sidemove += m_side.value * x;
    else
        cl.viewangles[YAW] -= m_yaw.value * x;

    if (in_mlook.held)
        V_StopPitchDrift();
    if (in_mlook.held && !strafing) {
        cl.viewangles[PITCH] += m_pitch.value * y;
        CL_ClampPitch();
    } else if (strafing && noclip_mode) {
        cmd.upmove -= m_forward.value * y;
    } else {
        cmd.forwardmove -= m_forward.value * y;
    }
}
