// The key dispatcher: sends each key event to its binding, to a line being typed or to the menus.
#include "ui/keys.h"

#include "core/command.h"
#include "core/console.h"
#include "core/error.h"
#include "scene/scene.h"
#include "ui/console_view.h"
#include "ui/line_input.h"
#include "ui/menu.h"

namespace {

std::array<bool, KEY_COUNT> key_held{};

// What the key types with SHIFT held, on a US keyboard.
int Shifted(int key)
{
    constexpr std::string_view PLAIN = "1234567890-=[]\\;',./`";
    constexpr std::string_view SHIFTED = "!@#$%^&*()_+{}|:\"<>?~";
    if (key >= 'a' && key <= 'z')
        return key - 'a' + 'A';
    const size_t place = PLAIN.find(static_cast<char>(key));
    return place == std::string_view::npos ? key : SHIFTED[place];
}

// The backquote is none, so that its binding can close the console again.
bool IsConsoleKey(int key)
{
    switch (key) {
    case '`':
    case '~': return false;
    case K_ENTER:
    case K_TAB:
    case K_UPARROW:
    case K_DOWNARROW:
    case K_LEFTARROW:
    case K_RIGHTARROW:
    case K_SHIFT:
    case K_PGDN:
    case K_PGUP:
    case K_MWHEELUP:
    case K_MWHEELDOWN: return true;
    default: return key >= K_SPACE && key <= K_BACKSPACE;
    }
}

// HOME and END scroll the console only as long as nothing is bound to them.
bool ConsoleTakes(int key)
{
    if (key == K_HOME || key == K_END)
        return key_bindings[key].value_or("").empty();
    return IsConsoleKey(key);
}

bool RunsBinding(int key)
{
    switch (key_dest) {
    case KeyDest::Game: return !con_forcedup || !ConsoleTakes(key);
    case KeyDest::Console: return !ConsoleTakes(key);
    case KeyDest::Menu: return key >= K_F1 && key <= K_F12;
    default: return false;
    }
}

// A button's commands carry the key's number, so that two keys can hold the same button.
void PressBinding(int key)
{
    const std::optional<std::string>& binding = key_bindings[key];
    if (binding)
        Cbuf_AddText(*binding + (binding->starts_with('+') ? " " + std::to_string(key) : "") +
                     "\n");
}

void ReleaseBinding(const std::optional<std::string>& binding, int key)
{
    if (binding && binding->starts_with('+'))
        Cbuf_AddText(COM_FormatTemp("-%s %i\n", binding->c_str() + 1, key));
}

// Wherever the keys go by now: a button must not stay down because the console opened meanwhile.
void Release(int key)
{
    ReleaseBinding(key_bindings[key], key);
    if (Shifted(key) != key)
        ReleaseBinding(key_bindings[Shifted(key)], key);
}

void Type(int key)
{
    switch (key_dest) {
    case KeyDest::Game:
    case KeyDest::Console:
        if (key == K_ESCAPE)
            Menu_ToggleMenu_f();
        else
            Key_Console(key);
        break;
    case KeyDest::Message: Key_Message(key); break;
    case KeyDest::Menu: Menu_Keydown(key); break;
    default: Sys_Error("Bad key_dest");
    }
}

void Press(int key)
{
    if (key >= K_MOUSE1 && !key_bindings[key])
        Con_Printf("%s is unbound, hit F4 to set.\n", std::string(Key_KeynumToString(key)).c_str());

    if (cls.demoplayback && key_dest == KeyDest::Game && IsConsoleKey(key))
        Menu_ToggleMenu_f();
    else if (key != K_ESCAPE && RunsBinding(key)) // no binding can lock the player out of the menus
        PressBinding(key);
    else
        Type(key_held[K_SHIFT] ? Shifted(key) : key);
}

} // namespace

void Key_Event(int key, bool down)
{
    if (key < 0 || key >= KEY_COUNT)
        return;
    const bool repeated = key_held[key];
    key_held[key] = down;

    if (!down && key != K_ESCAPE)
        Release(key);
    else if (down && (!repeated || key == K_BACKSPACE || key == K_PAUSE))
        Press(key);
}
