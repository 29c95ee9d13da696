// Opens, slides and draws the console.
#include "ui/console_view.h"

#include "core/clock.h"
#include "core/command.h"
#include "renderer/video.h"
#include "scene/scene.h"
#include "scene/screen_state.h"
#include "ui/draw.h"
#include "ui/keys.h"
#include "ui/line_input.h"
#include "ui/menu.h"

#include <algorithm>

namespace {

constexpr int MARGIN = GLYPH_SIZE;

Cvar con_notifytime{"con_notifytime", "3"};

// Updates since each was last drawn, counted no further than matters.
int scr_conclear_frames = 0;
int scr_notifyclear_frames = 0;
int con_notifyheight = 0; // the most rows that the notify lines took since they were cleared

template <bool TEAM>
void Con_MessageMode_f()
{
    key_dest = KeyDest::Message;
    chat_team = TEAM;
}

float Approach(float height, float target, float opening_step, float closing_step)
{
    return height < target ? std::min(height + opening_step, target)
                           : std::max(height - closing_step, target);
}

void ClearBehindConsole()
{
    if (scr_conclear_frames < vid.pagecount) {
        scr_conclear_frames++;
        Draw_TileClear(ToInt(scr_conheight), vid.width, vid.height);
        Sbar_Changed();
    } else if (scr_notifyclear_frames < vid.pagecount) {
        scr_notifyclear_frames++;
        Draw_TileClear(0, vid.width, con_notifyheight);
    } else {
        con_notifyheight = 0;
    }
}

std::string WithCursor(const std::string& text)
{
    return text + static_cast<char>(Draw_Blink(GLYPH_TEXT_CURSOR));
}

// A line too long for the console shows its end.
void DrawInputLine(int y)
{
    std::string line = WithCursor(Key_ConsoleLine());
    line.erase(0, std::max<int>(std::ssize(line) - con_linewidth, 0));
    line.resize(con_linewidth, ' ');
    Draw_StringOnConsole(MARGIN, y, line);
}

// The rows of the ring's text that a console `lines` high shows, above its input line and the
// margin beneath that.
int TextRows(int lines)
{
    return std::max((lines - 2 * GLYPH_SIZE) / GLYPH_SIZE, 0);
}

// As far back as the top row can go without passing the oldest line that holds text.
int BackscrollLimit(int lines)
{
    return std::max(con_current - Con_OldestTextLine() + 1 - TextRows(lines), 0);
}

void Con_DrawConsole(int lines)
{
    if (lines <= 0)
        return;
    Draw_ConsoleBackground(lines);

    // A console that has grown since the player scrolled cannot reach back as far.
    con_backscroll = std::min(con_backscroll, BackscrollLimit(lines));
    const int input_y = lines - 2 * GLYPH_SIZE;
    const int oldest = con_current - con_totallines + 1;
    for (int back = 0; back < TextRows(lines); back++) {
        const int line = con_current - back - con_backscroll;
        if (line < oldest) // the console is taller than the ring
            break;
        Draw_StringOnConsole(MARGIN, input_y - (back + 1) * GLYPH_SIZE, Con_Line(line));
    }
    if (key_dest == KeyDest::Console || con_forcedup)
        DrawInputLine(input_y);
}

void DrawNotifyLines()
{
    int y = 0;
    const auto show = [&](std::string_view text) {
        Draw_StringOnConsole(MARGIN, y, text);
        y += GLYPH_SIZE;
        scr_notifyclear_frames = 0;
    };
    for (int line = std::max(con_current - CON_NOTIFY_LINES + 1, 0); line <= con_current; line++) {
        const float began = con_times[line % CON_NOTIFY_LINES];
        if (began != 0 && realtime - began <= con_notifytime.value)
            show(Con_Line(line));
    }
    if (key_dest == KeyDest::Message)
        show(WithCursor("say:" + chat_text));
    con_notifyheight = std::max(con_notifyheight, y);
}

} // namespace

void Con_InitView()
{
    Cvar_RegisterVariable(con_notifytime);
    Cmd_AddCommand("toggleconsole", Con_ToggleConsole_f);
    Cmd_AddCommand("messagemode", Con_MessageMode_f<false>);
    Cmd_AddCommand("messagemode2", Con_MessageMode_f<true>);
}

void Con_ToggleConsole_f()
{
    if (key_dest != KeyDest::Console) {
        key_dest = KeyDest::Console;
    } else if (cls.state == ConnectionState::Disconnected) {
        Menu_Main_f();
    } else {
        Key_ClearConsoleLine();
        key_dest = KeyDest::Game;
    }
    SCR_EndLoadingPlaque();
}

int Con_BackscrollLimit()
{
    return BackscrollLimit(ToInt(scr_layer_conheight));
}

void Con_Slide(float speed)
{
    if (con_forcedup) {
        scr_conheight = vid.height;
        scr_layer_conheight = vid.layerheight;
    } else {
        constexpr float CLOSING_FACTOR = 4.0f / 3;
        const bool open = key_dest == KeyDest::Console;
        const float step = std::fmax(speed * host_frametime, 0); // never away from the target
        scr_conheight =
            Approach(scr_conheight, open ? vid.height / 2 : 0, step, step * CLOSING_FACTOR);
        scr_layer_conheight =
            Approach(scr_layer_conheight, open ? vid.layerheight / 2 : 0, step, step);
    }
    ClearBehindConsole();
}

void SCR_DrawConsole()
{
    if (scr_layer_conheight != 0) {
        Con_DrawConsole(ToInt(scr_layer_conheight));
        scr_conclear_frames = 0;
    } else if (key_dest == KeyDest::Game || key_dest == KeyDest::Message) {
        DrawNotifyLines();
    }
}
