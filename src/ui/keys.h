// Keys: their numbers and names, the commands bound to them, and where a key event goes.
#pragma once

#include <array>
#include <atomic>
#include <optional>
#include <string>
#include <string_view>

// Printable keys are their own character, letters in lower case.
enum KeyNumber {
    K_TAB = 9,
    K_ENTER = 13,
    K_ESCAPE = 27,
    K_SPACE = 32,
    K_BACKSPACE = 127,
    K_UPARROW,
    K_DOWNARROW,
    K_LEFTARROW,
    K_RIGHTARROW,
    K_ALT,
    K_CTRL,
    K_SHIFT,
    K_F1,
    K_F12 = K_F1 + 11,
    K_INS,
    K_DEL,
    K_PGDN,
    K_PGUP,
    K_HOME,
    K_END,
    K_MOUSE1 = 200,
    K_MOUSE2,
    K_MOUSE3,
    K_JOY1,
    K_JOY4 = K_JOY1 + 3,
    K_AUX1,
    K_AUX32 = K_AUX1 + 31,
    K_MWHEELUP,
    K_MWHEELDOWN,
    K_PAUSE = 255,
    KEY_COUNT,
};

enum class KeyDest { Game, Console, Message, Menu };

// The window thread reads it.
inline std::atomic<KeyDest> key_dest = KeyDest::Game;

// A key that was never bound has no text; one that was unbound has an empty one.
inline std::array<std::optional<std::string>, KEY_COUNT> key_bindings;

// Registers "bind", "unbind" and "unbindall".
void Key_Init();

// A press, a repeat or a release. Numbers that are no key are ignored.
void Key_Event(int key, bool down);

// -1 for a name that is no key.
int Key_StringToKeynum(std::string_view name);
std::string_view Key_KeynumToString(int key);

// Does nothing for -1.
void Key_SetBinding(int key, std::string_view text);

// Appends a line that binds each bound key, or a comment for a key that no name can stand for.
void Key_WriteBindings(std::string& script);
