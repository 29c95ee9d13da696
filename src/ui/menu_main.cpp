// The main menu and its simple screens: single player, help and the question before quitting.
#include "ui/menu_screens.h"

#include "core/command.h"
#include "core/text.h"
#include "scene/scene.h"
#include "server/server.h"
#include "ui/demo_loop.h"
#include "ui/draw.h"
#include "ui/keys.h"
#include "ui/menu_widgets.h"

#include <utility>

namespace {

// Runs the top of the menu tree, where a cursor indexes a table of functions and Enter calls the
// chosen one. Entering the main menu from outside sets the demo loop's position aside, and leaving
// it with Escape puts it back. The quit question remembers the screen it was asked over, draws
// that screen beneath itself and returns to it when the answer is no.
constexpr int HELP_PAGES = 6;

int menu_main_cursor = 0;
int menu_single_cursor = 0;
int menu_help_page = 0;
int menu_saved_demonum = 0; // where the demo loop goes on when the main menu is left

MenuState menu_quit_prevstate = MenuState::None;
bool menu_quit_frommenu = false;

void StartNewGame()
{
    // Takes the keys away from the menus, which also stops them being drawn. The queued commands
    // do the rest, with any running game left first.
    key_dest = KeyDest::Game;
    if (sv.active)
        Cbuf_AddText("disconnect\n");
    Cbuf_AddText("maxplayers 1\nmap start\n");
}

// In the order of the items in the screens' pictures.
constexpr std::array MAIN_ITEMS{Menu_SinglePlayer_f, Menu_MultiPlayer_f, Menu_Options_f,
                                Menu_Help_f, Menu_Quit_f};
// The cursor indexes this table and its size bounds the cursor, so entries and picture must change
// together.
constexpr std::array SINGLE_PLAYER_ITEMS{StartNewGame, Menu_Load_f, Menu_Save_f};

void LeaveMainMenu()
{
    Menu_Close();
    // Restored before CL_NextDemo is called, as -1 is what the menu left there. A demo still
    // playing, or a live connection, is not interrupted.
    cls.demonum = menu_saved_demonum;
    if (!cls.demoplayback && cls.state != ConnectionState::Connected)
        CL_NextDemo();
}

struct PageLine {
    int y;
    std::string_view text;
    bool highlighted;
};

constexpr PageLine QUIT_PAGE[] = {
    {28, "V A N T O R E L", false},
    {44, "Every pixel drawn by hand,", true},
    {52, "one span at a time.", true},
    {76, "Before you go", false},
    {92, "Your keys and settings are kept.", true},
    {100, "Your game is not, unless you have", true},
    {108, "saved it under Single Player.", true},
    {132, "Thank you for playing.", false},
    {172, "Press n to stay", true},
    {180, "Press y to exit", false},
};

} // namespace

void Menu_Main_f()
{
    // Coming back from a submenu must not save again: cls.demonum is -1 by then, and a saved
    // position of 2 would be lost.
    if (key_dest != KeyDest::Menu)
        menu_saved_demonum = std::exchange(cls.demonum, -1);
    Menu_Open(MenuState::Main);
}

void Menu_DrawMain()
{
    Menu_DrawPictureMenu("gfx/ttl_main.lmp", "gfx/mainmenu.lmp", menu_main_cursor);
}

void Menu_KeyMain(int key)
{
    if (key == K_ESCAPE)
        LeaveMainMenu();
    else if (key == K_ENTER)
        MAIN_ITEMS[menu_main_cursor]();
    else
        Menu_MoveCursor(menu_main_cursor, MAIN_ITEMS.size(), key);
}

void Menu_SinglePlayer_f()
{
    Menu_Open(MenuState::SinglePlayer);
}

void Menu_DrawSinglePlayer()
{
    Menu_DrawPictureMenu("gfx/ttl_sgl.lmp", "gfx/sp_menu.lmp", menu_single_cursor);
}

void Menu_KeySinglePlayer(int key)
{
    if (key == K_ESCAPE) {
        Menu_Main_f();
    } else if (key == K_ENTER) {
        menu_entersound = true;
        SINGLE_PLAYER_ITEMS[menu_single_cursor]();
    } else {
        Menu_MoveCursor(menu_single_cursor, SINGLE_PLAYER_ITEMS.size(), key);
    }
}

void Menu_Help_f()
{
    menu_help_page = 0;
    Menu_Open(MenuState::Help);
}

void Menu_DrawHelp()
{
    // The page number is part of the picture's name, from help0 for the first page to help5 for
    // the last.
    Menu_DrawPic(0, 0, COM_FormatTemp("gfx/help%i.lmp", menu_help_page));
}

void Menu_KeyHelp(int key)
{
    // The comparisons count as 0 or 1, so the up arrow adds 1 and the down arrow takes 1 away. A
    // key that does neither leaves 0 and is ignored.
    const int step = Menu_Sideways(key) + (key == K_UPARROW) - (key == K_DOWNARROW);
    if (key == K_ESCAPE) {
        Menu_Main_f();
    } else if (step != 0) {
        menu_help_page = Menu_Wrap(menu_help_page, step, HELP_PAGES);
        menu_entersound = true;
    }
}

void Menu_Quit_f()
{
    // Asking twice would save the quit screen as its own previous screen, and drawing it would
    // then call itself without end.
    if (key_dest == KeyDest::Menu && menu_state == MenuState::Quit)
        return;
    // Both facts are saved before Menu_Open overwrites them.
    menu_quit_frommenu = key_dest == KeyDest::Menu;
    menu_quit_prevstate = menu_state;
    Menu_Open(MenuState::Quit);
}

void Menu_DrawQuit()
{
    if (menu_quit_frommenu) {
        Menu_DrawScreen(menu_quit_prevstate);
        // If the search underneath finds servers, drawing it sets the state to ServerList. The
        // exchange puts the question back and saves ServerList, so answering "n" leads to the list
        // and not to a finished search.
        if (menu_state != MenuState::Quit) // the search screen moves on as it is drawn
            menu_quit_prevstate = menu_state.exchange(MenuState::Quit);
    }

    Menu_DrawTextBox(0, 0, 38, 23);
    for (const PageLine& line : QUIT_PAGE) {
        // Half of the width that the text leaves over, which centers lines of any length.
        const int x = (MENU_WIDTH - GLYPH_SIZE * std::ssize(line.text)) / 2;
        (line.highlighted ? Menu_Print : Menu_PrintPlain)(x, line.y, line.text);
    }
}

void Menu_KeyQuit(int key)
{
    if (key == 'y' || key == 'Y') {
        key_dest = KeyDest::Console; // from where "quit" asks no question
        Cmd_ExecuteString("quit", CommandSource::Console);
    } else if (key == 'n' || key == 'N' || key == K_ESCAPE) {
        // Asked from the game or the console, there is no screen to go back to, so the menus
        // close.
        if (menu_quit_frommenu)
            Menu_Open(menu_quit_prevstate);
        else
            Menu_Close();
    }
}
