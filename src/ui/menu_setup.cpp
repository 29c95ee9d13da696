// The player's name and colours and the server's name. Nothing is applied before "Accept Changes".
#include "ui/menu_screens.h"

#include "client/client.h"
#include "core/command.h"
#include "core/text.h"
#include "net/net.h"
#include "sound/sound.h"
#include "ui/draw.h"
#include "ui/keys.h"
#include "ui/line_input.h"
#include "ui/menu_widgets.h"

namespace {

// Edits copies of the two names and the two colours, and passes them on when ENTER is pressed on
// the last row. Menu_Setup_f refills the copies each time the screen opens, so leaving with ESCAPE
// drops the edits. Drawing uses the copies as well, which makes the player's picture a preview of
// the chosen colours. The enumerators serve as cursor positions and as indices of ROW_Y, and
// SETUP_ROWS must stay last because it is their count.
enum SetupRow { ROW_HOSTNAME, ROW_NAME, ROW_SHIRT, ROW_PANTS, ROW_ACCEPT, SETUP_ROWS };
constexpr int ROW_Y[SETUP_ROWS] = {40, 56, 80, 104, 140};

constexpr int MAX_NAME = 15;
constexpr int PLAYER_COLORS = 14;

int menu_setup_cursor = ROW_ACCEPT;
std::string menu_setup_hostname;
std::string menu_setup_name;
int menu_setup_top = 0;
int menu_setup_bottom = 0;
// The colours as they were when the screen opened. Accept compares against them to decide whether
// a color command is needed.
int menu_setup_oldtop = 0;
int menu_setup_oldbottom = 0;

void Accept()
{
    if (menu_setup_name != cl_name.string)
        Cbuf_AddText(COM_FormatTemp("name \"%s\"\n", menu_setup_name.c_str()));
    if (menu_setup_hostname != hostname.string)
        Cvar_Set(hostname.name, menu_setup_hostname);
    if (menu_setup_top != menu_setup_oldtop || menu_setup_bottom != menu_setup_oldbottom)
        Cbuf_AddText(COM_FormatTemp("color %i %i\n", menu_setup_top, menu_setup_bottom));
    Menu_MultiPlayer_f();
}

} // namespace

void Menu_Setup_f()
{
    menu_setup_hostname = hostname.string.substr(0, MAX_NAME);
    menu_setup_name = cl_name.string.substr(0, MAX_NAME);
    // Both colours share one number, the shirt in the upper four bits: 75 is 0x4B, which gives
    // shirt 4 and pants 11.
    menu_setup_top = menu_setup_oldtop = ToInt(cl_color.value) >> 4;
    menu_setup_bottom = menu_setup_oldbottom = ToInt(cl_color.value) & 15;
    Menu_Open(MenuState::Setup);
}

void Menu_DrawSetup()
{
    const auto draw_name = [](SetupRow row, std::string_view label, std::string_view name) {
        Menu_Print(64, ROW_Y[row], label);
        // One character wider than the longest name, so that the text cursor still fits in the
        // frame behind 15 characters.
        Menu_DrawField(168, ROW_Y[row], MAX_NAME + 1, name, menu_setup_cursor == row);
    };
    Menu_DrawPlaqueAndTitle("gfx/p_multi.lmp");
    draw_name(ROW_HOSTNAME, "Hostname", menu_setup_hostname);
    draw_name(ROW_NAME, "Your name", menu_setup_name);
    Menu_Print(64, ROW_Y[ROW_SHIRT], "Shirt color");
    Menu_Print(64, ROW_Y[ROW_PANTS], "Pants color");
    Menu_DrawButton(72, ROW_Y[ROW_ACCEPT], 14, "Accept Changes");
    Menu_DrawPic(160, 64, "gfx/bigbox.lmp");
    // This call draws straight into the layer, so Menu_Left() is added by hand. Menu_DrawPic on
    // the line above adds it itself.
    Draw_TransPicTranslateOnConsole(Menu_Left() + 172, 72, Draw_CachePic("gfx/menuplyr.lmp"),
                                    PlayerTranslation(menu_setup_top, menu_setup_bottom));
    Menu_DrawArrow(56, ROW_Y[menu_setup_cursor]);
}

void Menu_KeySetup(int key)
{
    const int row = menu_setup_cursor;
    int step = 0;
    if (key == K_ESCAPE) {
        Menu_MultiPlayer_f();
    } else if (row == ROW_HOSTNAME || row == ROW_NAME) {
        Key_EditText(row == ROW_NAME ? menu_setup_name : menu_setup_hostname, key, MAX_NAME);
    } else if (key == K_ENTER && row == ROW_ACCEPT) {
        Accept();
    } else {
        // ENTER on a colour counts as a press to the right.
        step = key == K_ENTER ? 1 : Menu_Sideways(key);
        if (step != 0)
            S_LocalSound(SOUND_CHANGE);
    }
    Menu_MoveCursor(menu_setup_cursor, SETUP_ROWS, key);

    // Even without a step, which brings a colour that was set from the console into range.
    menu_setup_top = Menu_Wrap(menu_setup_top, row == ROW_SHIRT ? step : 0, PLAYER_COLORS);
    // Four bits can hold 14 and 15, which lie past the last colour, 13. A step of 0 turns either
    // into 0 at the first key.
    menu_setup_bottom = Menu_Wrap(menu_setup_bottom, row == ROW_PANTS ? step : 0, PLAYER_COLORS);
}
