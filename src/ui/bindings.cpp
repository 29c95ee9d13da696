// Key names, and the commands that bind keys by them.
#include "ui/keys.h"

#include "core/command.h"
#include "core/console.h"

#include <array>
#include <string_view>
#include <vector>

namespace {

// Translates between key names and key numbers, and gives the console its commands for binding
// keys by name. The commands turn their argument into a number with Key_StringToKeynum and then
// read or change the shared key_bindings table. Key_WriteBindings goes the other way and turns
// that table into a script of bind commands which restores it when run. The commands exist only
// once Key_Init has run.
struct KeyName {
    std::string name;
    int key;
};

std::vector<KeyName> MakeKeyNames()
{
    std::vector<KeyName> names = {
        {"TAB", K_TAB},
        {"ENTER", K_ENTER},
        {"ESCAPE", K_ESCAPE},
        {"SPACE", K_SPACE},
        {"BACKSPACE", K_BACKSPACE},
        {"UPARROW", K_UPARROW},
        {"DOWNARROW", K_DOWNARROW},
        {"LEFTARROW", K_LEFTARROW},
        {"RIGHTARROW", K_RIGHTARROW},
        {"ALT", K_ALT},
        {"CTRL", K_CTRL},
        {"SHIFT", K_SHIFT},
        {"INS", K_INS},
        {"DEL", K_DEL},
        {"PGDN", K_PGDN},
        {"PGUP", K_PGUP},
        {"HOME", K_HOME},
        {"END", K_END},
        {"PAUSE", K_PAUSE},
        {"MWHEELUP", K_MWHEELUP},
        {"MWHEELDOWN", K_MWHEELDOWN},
        {"SEMICOLON", ';'}, // which would end the command if it stood unquoted
    };
    // Numbers a run of keys from 1, so K_F1 + 4 becomes "F5". The key codes of a series must be
    // consecutive.
    const auto add_series = [&](const char* prefix, int first, int last) {
        for (int key = first; key <= last; key++)
            names.push_back({prefix + std::to_string(key - first + 1), key});
    };
    add_series("F", K_F1, K_F12);
    add_series("MOUSE", K_MOUSE1, K_MOUSE3);
    add_series("JOY", K_JOY1, K_JOY4);
    add_series("AUX", K_AUX1, K_AUX32);
    return names;
}

// Filled during static initialisation, so another file's static initialisers must not count on it.
// It never changes afterwards, which lets Key_KeynumToString return views into it.
const std::vector<KeyName> KEY_NAMES = MakeKeyNames();

// The key that the running command's first argument names; -1, with a complaint, for none.
int KeyArgument()
{
    const int key = Key_StringToKeynum(Cmd_Argv(1));
    if (key == -1)
        Con_Printf("\"%s\" isn't a valid key\n", Cmd_Argv(1).c_str());
    return key;
}

void Key_Bind_f()
{
    if (Cmd_Argc() != 2 && Cmd_Argc() != 3) {
        Con_Printf("bind <key> [command] : attach a command to a key\n");
        return;
    }
    const int key = KeyArgument();
    // -1 must not reach the key_bindings lookups below; KeyArgument has already complained.
    if (key == -1)
        return;
    if (Cmd_Argc() == 3)
        Key_SetBinding(key, Cmd_Argv(2));
    else if (key_bindings[key])
        Con_Printf("\"%s\" = \"%s\"\n", Cmd_Argv(1).c_str(), key_bindings[key]->c_str());
    else
        Con_Printf("\"%s\" is not bound\n", Cmd_Argv(1).c_str());
}

void Key_Unbind_f()
{
    // For an invalid name KeyArgument returns -1, which Key_SetBinding ignores.
    if (Cmd_Argc() == 2)
        Key_SetBinding(KeyArgument(), "");
    else
        Con_Printf("unbind <key> : remove commands from a key\n");
}

void Key_Unbindall_f()
{
    // Bindings become empty strings, not nothing, so `bind` then shows such a key as "" and not as
    // unbound. Keys that never had a binding are left without one.
    for (std::optional<std::string>& binding : key_bindings) {
        if (binding)
            binding->clear();
    }
}

} // namespace

void Key_Init()
{
    Cmd_AddCommand("bind", Key_Bind_f);
    Cmd_AddCommand("unbind", Key_Unbind_f);
    Cmd_AddCommand("unbindall", Key_Unbindall_f);
}

int Key_StringToKeynum(std::string_view name)
{
    // A single character is its own key number, with its case kept: "a" is 97 and "A" is 65.
    // Without the cast, a byte above 127 could turn negative, and 255 would look like the -1 for
    // no key.
    if (name.size() == 1)
        return static_cast<unsigned char>(name[0]);
    for (const KeyName& row : KEY_NAMES) {
        // Longer names match in any case, so "mouse1" finds MOUSE1.
        if (EqualsNoCase(row.name, name))
            return row.key;
    }
    return -1;
}

std::string_view Key_KeynumToString(int key)
{
    // Each printable character names its own key.
    static constexpr auto CHARACTERS = [] {
        // The returned view needs storage that outlives the call, so each character has a
        // permanent place here.
        std::array<char, K_BACKSPACE> characters{};
        for (int character = 0; character < K_BACKSPACE; character++)
            characters[character] = static_cast<char>(character);
        return characters;
    }();
    if (key == -1)
        return "<KEY NOT FOUND>";
    // Space is left to the table, which calls it SPACE. A semicolon is answered here as itself, so
    // its name in the table serves only for reading.
    if (key > K_SPACE && key < K_BACKSPACE)
        return {&CHARACTERS[key], 1};
    for (const KeyName& row : KEY_NAMES) {
        if (row.key == key)
            return row.name;
    }
    return "<UNKNOWN KEYNUM>";
}

void Key_SetBinding(int key, std::string_view text)
{
    // Lets callers pass on the result of a failed name lookup without checking it.
    if (key != -1)
        key_bindings[key] = text;
}

void Key_WriteBindings(std::string& script)
{
    for (int key = 0; key < KEY_COUNT; key++) {
        const std::optional<std::string>& binding = key_bindings[key];
        // A cleared binding is skipped like one never made, so the script does not mention that
        // the key was unbound.
        if (!binding || binding->empty())
            continue;
        // No token can be the double quote alone, and some keys have no name at all.
        const std::string_view name = Key_KeynumToString(key);
        // The name has to lead back to the same key. "<UNKNOWN KEYNUM>" leads to -1 and fails the
        // test, so such a key gets a script comment that still records its binding.
        if (name.find('"') == std::string::npos && Key_StringToKeynum(name) == key)
            script += "bind " + Cmd_Quote(name) + ' ' + Cmd_Quote(*binding) + '\n';
        else
            script += "// key " + std::to_string(key) +
                      " has no name to bind it by; it was bound to " + Cmd_Quote(*binding) + '\n';
    }
}
