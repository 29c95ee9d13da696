// Turns the changes in a gamepad's state into key events, command lines and joystick axes.
#pragma once

#include <cstdint>
#include <optional>

enum PadButton {
    PAD_UP = 0x0001,
    PAD_DOWN = 0x0002,
    PAD_LEFT = 0x0004,
    PAD_RIGHT = 0x0008,
    PAD_START = 0x0010,
    PAD_BACK = 0x0020,
    PAD_LEFT_STICK = 0x0040,
    PAD_RIGHT_STICK = 0x0080,
    PAD_LEFT_SHOULDER = 0x0100,
    PAD_RIGHT_SHOULDER = 0x0200,
    PAD_A = 0x1000,
    PAD_B = 0x2000,
    PAD_X = 0x4000,
    PAD_Y = 0x8000,
};

struct PadState {
    uint16_t buttons = 0;
    uint8_t left_trigger = 0;
    uint8_t right_trigger = 0;
    int16_t left_x = 0;
    int16_t left_y = 0;
    int16_t right_x = 0;
    int16_t right_y = 0;
};

// The window thread, on every paint: with the first pad's state, or with nothing when there is
// none.
void IN_PollGamepad(const std::optional<PadState>& pad);
