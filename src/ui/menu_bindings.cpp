// The screen that binds the player's actions to keys, by asking for a key press.
#include "ui/menu_screens.h"

#include "core/command.h"
#include "core/text.h"
#include "sound/sound.h"
#include "ui/draw.h"
#include "ui/keys.h"
#include "ui/menu_widgets.h"

#include <array>
#include <string>
#include <string_view>

namespace {

// Lists a fixed set of actions with the keys bound to each, and lets the player change them. The
// screen is in one of two modes: moving through the list, or waiting for the key that the chosen
// action is to get. Enter switches to waiting, and the next key press ends it, either by queueing
// a "bind" command or by giving up. The keys shown are looked up in the shared binding table at
// each drawing, so a change made from the console appears too.
struct PlayerAction {
    const char* command;
    const char* description;
};

constexpr PlayerAction PLAYER_ACTIONS[] = {
    {"+attack", "attack"},       {"impulse 10", "change weapon"},
    {"+jump", "jump / swim up"}, {"+forward", "walk forward"},
    {"+back", "backpedal"},      {"+left", "turn left"},
    {"+right", "turn right"},    {"+speed", "run"},
    {"+moveleft", "step left"},  {"+moveright", "step right"},
    {"+strafe", "sidestep"},     {"+lookup", "look up"},
    {"+lookdown", "look down"},  {"centerview", "center view"},
    {"+mlook", "mouse look"},    {"+klook", "keyboard look"},
    {"+moveup", "swim up"},      {"+movedown", "swim down"},
};

// Also the number of keys at which choosing an action clears its old ones first.
constexpr size_t KEYS_SHOWN = 2;
constexpr int FIRST_ROW_Y = 48;

int menu_keys_cursor = 0;
bool menu_keys_grab = false; // the next key is the one to bind

bool IsBoundTo(int key, std::string_view command)
{
    // A never bound key has no text to look at, so that is tested first. The test is for a prefix:
    // a key bound to "+jump; wait" counts as bound to "+jump". The empty text of an unbound key
    // matches no action.
    return key_bindings[key] && key_bindings[key]->starts_with(command);
}

// The first keys whose binding begins with the command, and then -1s.
std::array<int, KEYS_SHOWN> FirstKeysBoundTo(std::string_view command)
{
    std::array<int, KEYS_SHOWN> keys;
    // Unfilled places stay -1 at the end: with one bound key the result is that key and then -1.
    keys.fill(-1);
    for (int key = 0, found = 0; key < KEY_COUNT && found < std::ssize(keys); key++) {
        if (IsBoundTo(key, command))
            keys[found++] = key;
    }
    return keys;
}

// Goes through all keys, not just the two that are shown, so a third one bound from the console is
// cleared as well.
void Menu_UnbindAction(std::string_view command)
{
    for (int key = 0; key < KEY_COUNT; key++) {
        if (IsBoundTo(key, command))
            Key_SetBinding(key, "");
    }
}

// Drawn every frame, so it is printed in pieces rather than put together.
void DescribeKeys(int y, std::string_view command)
{
    constexpr int X = 140;
    constexpr std::string_view OR = " or ";
    const auto [first, second] = FirstKeysBoundTo(command);
    // The places fill from the front, so a first of -1 means that there is no second either.
    if (first == -1) {
        Menu_Print(X, y, "???");
        return;
    }
    const std::string_view name = Key_KeynumToString(first);
    Menu_Print(X, y, name);
    if (second != -1) {
        // Each piece starts where the last one ended: after a name of 5 characters, " or " begins
        // 5 glyphs to the right of X and the second name 4 glyphs after that.
        const int x = X + GLYPH_SIZE * std::ssize(name);
        Menu_Print(x, y, OR);
        Menu_Print(x + GLYPH_SIZE * std::ssize(OR), y, Key_KeynumToString(second));
    }
}

void Grab(int key, const char* command)
{
    S_LocalSound(SOUND_MOVE);
    // Cleared before the key is looked at, so Escape and the backquote also end the waiting, but
    // bind nothing.
    menu_keys_grab = false;
    if (key != K_ESCAPE && key != '`') {
        // The name is copied into a string because a string_view need not end in the zero that %s
        // relies on.
        Cbuf_InsertText(COM_FormatTemp("bind \"%s\" \"%s\"\n",
                                       std::string(Key_KeynumToString(key)).c_str(), command));
    }
}

} // namespace

void Menu_Keys_f()
{
    Menu_Open(MenuState::Keys);
}

void Menu_DrawKeys()
{
    Menu_DrawTitle("gfx/ttl_cstm.lmp");
    if (menu_keys_grab)
        Menu_Print(12, 32, "Press a key or button for this action");
    else
        Menu_Print(18, 32, "Enter to change, backspace to clear");

    for (int row = 0; row < std::ssize(PLAYER_ACTIONS); row++) {
        Menu_Print(16, Menu_RowY(FIRST_ROW_Y, row), PLAYER_ACTIONS[row].description);
        DescribeKeys(Menu_RowY(FIRST_ROW_Y, row), PLAYER_ACTIONS[row].command);
    }
    Menu_DrawCharacter(130, Menu_RowY(FIRST_ROW_Y, menu_keys_cursor),
                       menu_keys_grab ? '=' : Draw_Blink(GLYPH_ARROW));
}

void Menu_KeyKeys(int key)
{
    const char* command = PLAYER_ACTIONS[menu_keys_cursor].command;
    // Tested first, so that Enter, Backspace or an arrow can be bound instead of working the list.
    if (menu_keys_grab) {
        Grab(key, command);
    } else if (key == K_ESCAPE) {
        Menu_Options_f();
    } else if (key == K_ENTER) {
        S_LocalSound(SOUND_CONFIRM);
        // With both places taken, the old keys go before the new one is asked for. Pressing Escape
        // then leaves the action without a key.
        if (FirstKeysBoundTo(command).back() != -1) // no room for another
            Menu_UnbindAction(command);
        menu_keys_grab = true;
    } else if (key == K_BACKSPACE || key == K_DEL) {
        S_LocalSound(SOUND_CONFIRM);
        Menu_UnbindAction(command);
    } else {
        Menu_MoveListCursor(menu_keys_cursor, std::size(PLAYER_ACTIONS), key);
    }
}
