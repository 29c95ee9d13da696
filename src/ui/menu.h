// The menus. They act by queueing console commands, so whatever they do can also be typed.
#pragma once

#include <atomic>

enum class MenuState {
    None,
    Main,
    SinglePlayer,
    Load,
    Save,
    MultiPlayer,
    Setup,
    Transport,
    Options,
    Video,
    Keys,
    Help,
    Quit,
    LanConfig = 15,
    GameOptions,
    Search,
    ServerList,
};

// The screen that shows while the keys go to the menus. The window thread reads it.
inline std::atomic<MenuState> menu_state = MenuState::None;

// Registers "togglemenu", "help" and the "menu_" commands.
void Menu_Init();

void Menu_Draw();
void Menu_Keydown(int key);

// Steps out of a screen to the main menu, out of that or of the console, or into the main menu.
void Menu_ToggleMenu_f();

// Opens the main menu. Coming from outside the menus, it suspends the demo loop.
void Menu_Main_f();

// Asks whether to quit.
void Menu_Quit_f();

// After a failed connect: if a menu screen started it, that screen comes back to show the reason.
void Menu_ConnectFailed();
