// The mouse and the joystick axes, which are read each time the client builds a move.
#pragma once

#include "net/protocol.h"

#include <array>
#include <atomic>

enum JoyAxisName { JOY_X, JOY_Y, JOY_Z, JOY_R, JOY_U, JOY_V, NUM_JOY_AXES };

// The window thread writes these. The values run from -1 to 1.
inline std::atomic<bool> joy_present = false;
inline std::array<std::atomic<float>, NUM_JOY_AXES> joy_values{};

void IN_InitMouse();
void IN_InitJoystick();

// Each turns the view and adds to the move.
void IN_MouseMove(MoveCommand& cmd);
void IN_JoyMove(MoveCommand& cmd);

inline void IN_Init()
{
    IN_InitMouse();
    IN_InitJoystick();
}

inline void IN_Move(MoveCommand& cmd)
{
    IN_MouseMove(cmd);
    IN_JoyMove(cmd);
}
