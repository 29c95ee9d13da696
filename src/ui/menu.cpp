// The table of menu screens, and what they all share: the background and the sound of entering.
#include "ui/menu.h"

#include "core/command.h"
#include "renderer/video.h"
#include "scene/screen_state.h"
#include "sound/sound.h"
#include "ui/console_view.h"
#include "ui/draw.h"
#include "ui/keys.h"
#include "ui/menu_screens.h"
#include "ui/menu_widgets.h"

#include <utility>

namespace {

// Pairs each menu state with a function that draws the screen and one that takes its keys. Drawing
// and key presses both look the pair up afresh from the current state, so a screen changes to
// another simply by setting that state. The missing half of a pair does nothing, which spares
// callers a null check. Opening a screen also directs the keys to the menus and asks for the
// entering sound, which the next drawing plays.
struct Screen {
    void (*draw)() = [] {};
    void (*key)(int key) = [](int) {};
};

Screen FindScreen(MenuState state)
{
    switch (state) {
    case MenuState::Main: return {Menu_DrawMain, Menu_KeyMain};
    case MenuState::SinglePlayer: return {Menu_DrawSinglePlayer, Menu_KeySinglePlayer};
    case MenuState::Load: return {[] { Menu_DrawSlots("gfx/p_load.lmp"); }, Menu_KeySlots};
    case MenuState::Save: return {[] { Menu_DrawSlots("gfx/p_save.lmp"); }, Menu_KeySlots};
    case MenuState::MultiPlayer: return {Menu_DrawMultiPlayer, Menu_KeyMultiPlayer};
    case MenuState::Setup: return {Menu_DrawSetup, Menu_KeySetup};
    case MenuState::Transport: return {Menu_DrawTransport, Menu_KeyTransport};
    case MenuState::Options: return {Menu_DrawOptions, Menu_KeyOptions};
    // Names just the key function, so the draw half keeps its empty default.
    case MenuState::Video: return {.key = Menu_KeyVideo};
    case MenuState::Keys: return {Menu_DrawKeys, Menu_KeyKeys};
    case MenuState::Help: return {Menu_DrawHelp, Menu_KeyHelp};
    case MenuState::Quit: return {Menu_DrawQuit, Menu_KeyQuit};
    case MenuState::LanConfig: return {Menu_DrawLanConfig, Menu_KeyLanConfig};
    case MenuState::GameOptions: return {Menu_DrawGameOptions, Menu_KeyGameOptions};
    // Keys do nothing here; the draw function itself leaves this screen when the search is over.
    case MenuState::Search: return {.draw = Menu_DrawSearch};
    case MenuState::ServerList: return {Menu_DrawServerList, Menu_KeyServerList};
    case MenuState::None: break;
    }
    // Reached for None: both halves are the empty defaults, so a lookup with no screen open can
    // still be called.
    return {};
}

} // namespace

void Menu_Init()
{
    Cmd_AddCommand("togglemenu", Menu_ToggleMenu_f);
    Cmd_AddCommand("menu_main", Menu_Main_f);
    Cmd_AddCommand("menu_singleplayer", Menu_SinglePlayer_f);
    Cmd_AddCommand("menu_load", Menu_Load_f);
    Cmd_AddCommand("menu_save", Menu_Save_f);
    Cmd_AddCommand("menu_multiplayer", Menu_MultiPlayer_f);
    Cmd_AddCommand("menu_setup", Menu_Setup_f);
    Cmd_AddCommand("menu_options", Menu_Options_f);
    Cmd_AddCommand("menu_keys", Menu_Keys_f);
    Cmd_AddCommand("menu_video", Menu_Video_f);
    Cmd_AddCommand("help", Menu_Help_f);
    Cmd_AddCommand("menu_quit", Menu_Quit_f);
}

void Menu_Open(MenuState screen)
{
    // The screen is set before the keys are sent to the menus, and Menu_Close goes the other way
    // round. Between the two stores there is thus no moment when the keys go to the menus with no
    // screen set.
    menu_state = screen;
    key_dest = KeyDest::Menu;
    menu_entersound = true;
}

void Menu_Close()
{
    key_dest = KeyDest::Game;
    menu_state = MenuState::None;
}

void Menu_ToggleMenu_f()
{
    menu_entersound = true;
    // From the options screen the first call opens the main menu and a second one closes it. From
    // the game it opens the main menu.
    if (key_dest == KeyDest::Console)
        Con_ToggleConsole_f();
    else if (key_dest == KeyDest::Menu && menu_state == MenuState::Main)
        Menu_Close();
    else
        Menu_Main_f();
}

void Menu_DrawScreen(MenuState screen)
{
    // Draws the screen alone, with no background or sound, so that the quit question can put an
    // earlier screen beneath itself.
    FindScreen(screen).draw();
}

void Menu_Draw()
{
    // The state alone is not enough: starting a new game sends the keys to the game and leaves
    // menu_state as it was.
    if (menu_state == MenuState::None || key_dest != KeyDest::Menu)
        return;

    // A screen may cover any part of the version text, which it must not leave a piece of showing.
    const bool over_console = scr_layer_conheight != 0;
    if (over_console) {
        Draw_ConsoleBackground(vid.layerheight, false);
        S_ExtraUpdate();
    } else {
        Draw_FadeScreen();
    }
    scr_redraw_frames = 0;

    Menu_DrawScreen(menu_state);
    if (over_console)
        Draw_VersionTextOnConsole(vid.layerheight);
    // Reads and clears the flag in one step, so the sound plays once per request. It comes after
    // the drawing, which may itself open another screen and set the flag again.
    if (std::exchange(menu_entersound, false))
        S_LocalSound(SOUND_CONFIRM);
    S_ExtraUpdate();
}

void Menu_Keydown(int key)
{
    // The handler may change menu_state, as the function to call has already been picked by then.
    FindScreen(menu_state).key(key);
}
