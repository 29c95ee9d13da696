// The way into a network game: join or host, the transport, the port and address, the search of the
// local network and the list of what it found.
#include "ui/menu_screens.h"

#include "core/clock.h"
#include "core/command.h"
#include "core/text.h"
#include "net/address.h"
#include "net/net.h"
#include "net/search.h"
#include "sound/sound.h"
#include "ui/draw.h"
#include "ui/keys.h"
#include "ui/line_input.h"
#include "ui/menu_widgets.h"

#include <algorithm>

namespace {

// Leads through a chain of screens to either a hosted game or a connection. Whether the player
// hosts or joins is not stored separately: the later screens read it from the cursor of the first
// one. A search is driven by the drawing of its screen, which polls the network, then opens the
// list of servers or, after a short message, goes back. Each attempt to connect remembers the
// screen it came from, so that a failure can bring that screen back with the reason.
constexpr const char* TITLE = "gfx/p_multi.lmp";
constexpr int COMPLAINT_Y = 152;

enum MultiPlayerRow { ROW_JOIN_GAME, ROW_NEW_GAME, ROW_SETUP, MULTIPLAYER_ROWS };
// The address is last so that its number, 2, is also the count of rows when hosting.
enum LanRow { ROW_PORT, ROW_PROCEED, ROW_ADDRESS, LAN_ROWS }; // a new game has no address
constexpr int LAN_ROW_Y[LAN_ROWS] = {72, 92, 124};

constexpr int MAX_PORT = 65535;
constexpr int MAX_PORT_DIGITS = 5;
constexpr int MAX_ADDRESS = 21;

int menu_multi_cursor = ROW_JOIN_GAME;
int menu_lan_cursor = ROW_ADDRESS;
int menu_lan_port = 0;
std::string menu_lan_joinaddress;
// Empty until a finished search with no result is first drawn.
std::optional<double> menu_search_donetime;
int menu_list_cursor = 0;
MenuState connect_error_menu = MenuState::None;

bool Hosting()
{
    // Holds because the cursor of the first screen stays where it was while the later screens are
    // open.
    return menu_multi_cursor == ROW_NEW_GAME;
}

void ForgetConnectError()
{
    connect_error_back = false;
    connect_error_text.clear();
}

void Connect(const std::string& address)
{
    // Has to come before Menu_Close, which sets menu_state to None.
    connect_error_menu = menu_state;
    connect_error_back = true;
    Menu_Close();
    Cbuf_AddText(COM_FormatTemp("connect \"%s\"\n", address.c_str()));
}

void Menu_EnterLanConfig()
{
    // The cursor may still be on the address row, as it is at the start, but a new game does not
    // show that row.
    if (Hosting() && menu_lan_cursor == ROW_ADDRESS)
        menu_lan_cursor = ROW_PROCEED;
    // Each entry starts again from the default port, also when a search without result leads back
    // here.
    menu_lan_port = net_defaulthostport;
    ForgetConnectError();
    Menu_Open(MenuState::LanConfig);
}

void EditPort(int key)
{
    // Digits and BACKSPACE pass; letters, Enter and the arrows leave the port alone.
    if (key != K_BACKSPACE && (key < '0' || key > '9'))
        return;
    std::string digits = std::to_string(menu_lan_port);
    Key_EditText(digits, key, MAX_PORT_DIGITS);
    // The port is edited as text and taken over if it fits. Typing 6 after 6553 gives 65536, which
    // is above MAX_PORT, so the port stays 6553.
    if (const int port = COM_ParseInt(digits); port <= MAX_PORT)
        menu_lan_port = port;
}

void StartSearch()
{
    // Set directly instead of through Menu_Open: the keys already go to the menus, and the
    // entering sound asked for on the way here is called off.
    menu_state = MenuState::Search;
    menu_entersound = false;
    // Without this, a second search would count its 3 seconds from the end of an earlier one.
    menu_search_donetime.reset();
    slist_silent = true;
    slist_local = false;
    NET_Slist_f();
}

void ProceedFromLanConfig()
{
    menu_entersound = true;
    Cbuf_AddText("stopdemo\n");
    // Set before any of the three ways on, so that joining, hosting and searching all find the
    // chosen port.
    net_hostport = menu_lan_port;
    if (menu_lan_cursor == ROW_ADDRESS)
        Connect(menu_lan_joinaddress);
    else if (Hosting())
        Menu_EnterGameOptions();
    else
        StartSearch();
}

void EnterServerList()
{
    // Sorted before the list is shown, so that rows and cursor refer to the same order. Servers of
    // equal name keep the order they were found in.
    std::stable_sort(net_hostcache.begin(), net_hostcache.end(),
                     [](const auto& a, const auto& b) { return a.name < b.name; });
    menu_list_cursor = 0;
    ForgetConnectError();
    Menu_Open(MenuState::ServerList);
}

} // namespace

void Menu_ConnectFailed()
{
    // Brings back the screen that Connect noted. Menu_Open is not used, so no entering sound is
    // asked for.
    menu_state = connect_error_menu;
    key_dest = KeyDest::Menu;
}

void Menu_MultiPlayer_f()
{
    Menu_Open(MenuState::MultiPlayer);
}

void Menu_DrawMultiPlayer()
{
    Menu_DrawPictureMenu(TITLE, "gfx/mp_menu.lmp", menu_multi_cursor);
    if (!net_tcpipavailable)
        Menu_PrintPlain(52, COMPLAINT_Y, "No Communications Available");
}

void Menu_KeyMultiPlayer(int key)
{
    if (key == K_ESCAPE) {
        Menu_Main_f();
    } else if (key == K_ENTER) {
        menu_entersound = true;
        // The player setup works without a network. The other two rows lead nowhere unless TCP/IP
        // is available.
        if (menu_multi_cursor == ROW_SETUP)
            Menu_Setup_f();
        else if (net_tcpipavailable)
            Menu_EnterTransport();
    } else {
        Menu_MoveCursor(menu_multi_cursor, MULTIPLAYER_ROWS, key);
    }
}

// TCP/IP is the only transport that can be chosen, so every move of the cursor ends on it.
void Menu_EnterTransport()
{
    S_LocalSound(SOUND_MOVE);
    Menu_Open(MenuState::Transport);
}

void Menu_DrawTransport()
{
    constexpr int TCPIP_ROW = 3;
    constexpr std::string_view ABOUT_TCPIP[] = {
        " Commonly used to play  ",
        " over the Internet, but ",
        " also used on a Local   ",
        " Area Network.          ",
    };
    Menu_DrawPlaqueAndTitle(TITLE);
    Menu_DrawPic(72, 70, "gfx/dim_ipx.lmp");
    Menu_DrawPic(72, 89, net_tcpipavailable ? "gfx/netmen4.lmp" : "gfx/dim_tcp.lmp");
    Menu_DrawNotice(64, 142, ABOUT_TCPIP);
    Menu_DrawSpinner(TCPIP_ROW);
}

void Menu_KeyTransport(int key)
{
    if (key == K_ESCAPE)
        Menu_MultiPlayer_f();
    else if (key == K_ENTER)
        Menu_EnterLanConfig();
    else if (key == K_UPARROW || key == K_DOWNARROW)
        S_LocalSound(SOUND_MOVE);
}

void Menu_DrawLanConfig()
{
    Menu_DrawPlaqueAndTitle(TITLE);
    // The left edge of the centered title picture; the texts below are placed from it and so move
    // with its width.
    const int left = (MENU_WIDTH - Draw_CachePic(TITLE).width) / 2;
    const int x = left + GLYPH_SIZE;
    const int value_x = left + 80;

    Menu_Print(left, 32, Hosting() ? "New Game - TCP/IP" : "Join Game - TCP/IP");
    Menu_Print(x, 52, "Address:");
    Menu_Print(value_x, 52, NET_LocalAddressText());
    Menu_Print(x, LAN_ROW_Y[ROW_PORT], "Port");
    Menu_DrawField(value_x, LAN_ROW_Y[ROW_PORT], MAX_PORT_DIGITS + 1, std::to_string(menu_lan_port),
                   menu_lan_cursor == ROW_PORT);
    if (Hosting()) {
        Menu_DrawButton(x + GLYPH_SIZE, LAN_ROW_Y[ROW_PROCEED], 2, "OK");
    } else {
        Menu_Print(x, LAN_ROW_Y[ROW_PROCEED], "Search for local games...");
        Menu_Print(x, 108, "Join game at:");
        Menu_DrawField(x + 2 * GLYPH_SIZE, LAN_ROW_Y[ROW_ADDRESS], MAX_ADDRESS + 1,
                       menu_lan_joinaddress, menu_lan_cursor == ROW_ADDRESS);
    }
    Menu_DrawArrow(left, LAN_ROW_Y[menu_lan_cursor]);
    Menu_PrintPlain(x, COMPLAINT_Y, connect_error_text);
}

void Menu_KeyLanConfig(int key)
{
    if (key == K_ESCAPE)
        Menu_EnterTransport();
    else if (menu_lan_cursor == ROW_PORT)
        EditPort(key);
    else if (key == K_ENTER)
        ProceedFromLanConfig();
    else if (menu_lan_cursor == ROW_ADDRESS)
        Key_EditText(menu_lan_joinaddress, key, MAX_ADDRESS);
    // Runs after the branches above, so the arrows work on the text rows as well. When hosting, a
    // limit of 2 keeps the cursor on the port and the button.
    Menu_MoveCursor(menu_lan_cursor, Hosting() ? ROW_ADDRESS : LAN_ROWS, key);
}

// The screen takes no keys, so it is its draw step that moves on.
void Menu_DrawSearch()
{
    constexpr double COMPLAINT_SECONDS = 3;
    Menu_DrawTitle(TITLE);
    Menu_DrawButton(116, 40, 12, "Searching...");
    // While the search runs, each drawing gives the network one poll and decides nothing yet.
    if (slist_inprogress) {
        NET_Poll();
        return;
    }
    // One server is enough to leave for the list, but not before the search has ended.
    if (!net_hostcache.empty()) {
        EnterServerList();
        return;
    }

    Menu_PrintPlain(72, 64, "No Vorak servers found");
    // Stores the time once, on the first drawing after the search ended. If that was at 40
    // seconds, the message stays until 43.
    if (!menu_search_donetime)
        menu_search_donetime = realtime;
    if (realtime - *menu_search_donetime >= COMPLAINT_SECONDS)
        Menu_EnterLanConfig();
}

void Menu_DrawServerList()
{
    constexpr int FIRST_Y = 32;
    Menu_DrawTitle(TITLE);
    for (int row = 0; row < std::ssize(net_hostcache); row++)
        Menu_Print(16, Menu_RowY(FIRST_Y, row), NET_HostLine(net_hostcache[row]));
    Menu_DrawArrow(0, Menu_RowY(FIRST_Y, menu_list_cursor));
    Menu_PrintPlain(16, COMPLAINT_Y, connect_error_text);
}

// A command may have started another search since the screen opened, and so emptied the list.
void Menu_KeyServerList(int key)
{
    // Counted afresh for each key. With an empty list Enter connects to nothing and the cursor is
    // left alone, while Escape and a new search still work.
    const int servers = std::ssize(net_hostcache);
    if (key == K_ESCAPE) {
        Menu_EnterLanConfig();
    } else if (key == K_SPACE) {
        StartSearch();
    } else if (key == K_ENTER && menu_list_cursor < servers) {
        S_LocalSound(SOUND_CONFIRM);
        // The state is still ServerList here, so a failed connection comes back to this list.
        Connect(net_hostcache[menu_list_cursor].addressText);
    } else if (servers > 0) {
        Menu_MoveListCursor(menu_list_cursor, servers, key);
    }
}
