// The menu screens, as they know each other: each has a way in, a draw step and a key step.
#pragma once

#include "ui/menu.h"

// Plays the confirming sound after the next draw, which may first have pictures to load.
inline bool menu_entersound = false;

// Gives the keys to a screen that needs no preparation, and back to the game.
void Menu_Open(MenuState screen);
void Menu_Close();

// Without the background, so that another can be drawn over it.
void Menu_DrawScreen(MenuState screen);

// menu_main.cpp
void Menu_SinglePlayer_f();
void Menu_Help_f();
void Menu_DrawMain();
void Menu_KeyMain(int key);
void Menu_DrawSinglePlayer();
void Menu_KeySinglePlayer(int key);
void Menu_DrawHelp();
void Menu_KeyHelp(int key);
void Menu_DrawQuit();
void Menu_KeyQuit(int key);

// menu_saves.cpp
void Menu_Load_f();
void Menu_Save_f();
void Menu_DrawSlots(const char* title);
void Menu_KeySlots(int key);

// menu_options.cpp
void Menu_Options_f();
void Menu_Video_f();
void Menu_DrawOptions();
void Menu_KeyOptions(int key);
void Menu_KeyVideo(int key);

// menu_bindings.cpp
void Menu_Keys_f();
void Menu_DrawKeys();
void Menu_KeyKeys(int key);

// menu_setup.cpp
void Menu_Setup_f();
void Menu_DrawSetup();
void Menu_KeySetup(int key);

// menu_network.cpp
void Menu_MultiPlayer_f();
void Menu_EnterTransport();
void Menu_DrawMultiPlayer();
void Menu_KeyMultiPlayer(int key);
void Menu_DrawTransport();
void Menu_KeyTransport(int key);
void Menu_DrawLanConfig();
void Menu_KeyLanConfig(int key);
void Menu_DrawSearch();
void Menu_DrawServerList();
void Menu_KeyServerList(int key);

// menu_game_options.cpp
void Menu_EnterGameOptions();
void Menu_DrawGameOptions();
void Menu_KeyGameOptions(int key);
