// The buttons that key bindings press, and the move that they make in every frame.
#pragma once

#include "core/cvar.h"
#include "net/protocol.h"

#include <array>

struct Button {
    std::array<int, 2> keys{}; // those that hold it: 0 for none, -1 for the console
    bool held = false;
    bool pressed = false; // since it was last read
    bool released = false;
};

// The mouse and the joystick ask whether these are held.
inline Button in_mlook;
inline Button in_strafe;
inline Button in_speed;

extern Cvar cl_forwardspeed;
extern Cvar cl_backspeed;
extern Cvar cl_sidespeed;
extern Cvar cl_movespeedkey;
extern Cvar cl_yawspeed;
extern Cvar cl_pitchspeed;
extern Cvar lookspring;
extern Cvar lookstrafe;
extern Cvar sensitivity;
extern Cvar m_pitch;
extern Cvar m_yaw;
extern Cvar m_forward;
extern Cvar m_side;

// Registers the buttons' commands, and the variables of moving and looking.
void CL_InitInput();

// Whether sideways motion of the mouse or a stick steps aside instead of turning.
inline bool CL_IsStrafing()
{
    return in_strafe.held || (lookstrafe.value != 0 && in_mlook.held);
}

// Keeps the view's pitch within what a neck can do.
void CL_ClampPitch();

// Turns the view by the buttons, and returns the movement that they ask for.
MoveCommand CL_BaseMove();

void CL_SendMove(const MoveCommand& cmd);
