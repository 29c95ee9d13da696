// Times and draws the centre print. Its text comes from the server and may have any shape.
#include "ui/center_print.h"

#include "core/clock.h"
#include "core/cvar.h"
#include "renderer/video.h"
#include "renderer/view.h"
#include "scene/scene.h"
#include "ui/draw.h"
#include "ui/keys.h"
#include "ui/screen.h"

#include <algorithm>

namespace {

constexpr size_t MAX_LINE_LENGTH = 40;

Cvar scr_centertime{"scr_centertime", "2"};
Cvar scr_printspeed{"scr_printspeed", "8"};

std::string scr_centertext;
int scr_centertext_lines = 0;
float scr_centertext_start = 0; // in cl.time
float scr_centertime_left = 0;
int scr_centertext_eraselines = 0; // the most lines shown since the last erase
int scr_centertext_erasecount = 0; // updates since it was last drawn

// In a buffer of the given height. A long text starts higher up.
int TopRow(int height)
{
    constexpr int SHORT_TEXT_LINES = 4;
    constexpr int LONG_TEXT_TOP = 48;
    return scr_centertext_lines > SHORT_TEXT_LINES ? LONG_TEXT_TOP : ToInt(height * 0.35);
}

size_t CharactersToShow()
{
    constexpr int MOST = 9999;
    if (cl.intermission == Intermission::None)
        return MOST + 1;
    const double typed = (cl.time - scr_centertext_start) * scr_printspeed.value;
    return ToInt64(std::fmin(std::fmax(typed, 0), scr_centertext.size())) + 1;
}

void SCR_DrawCenterString()
{
    scr_centertext_erasecount = 0;
    size_t allowance = CharactersToShow();
    std::string_view rest = scr_centertext;
    for (int y = TopRow(vid.layerheight); y < vid.layerheight && !rest.empty(); y += GLYPH_SIZE) {
        const size_t length = std::min(rest.find('\n'), rest.size());
        const std::string_view line = rest.substr(0, std::min(length, MAX_LINE_LENGTH));
        const std::string_view shown = line.substr(0, allowance);
        Draw_StringOnConsole((vid.layerwidth - GLYPH_SIZE * std::ssize(line)) / 2, y, shown);
        allowance -= shown.size();
        rest.remove_prefix(std::min(length + 1, rest.size()));
    }
}

} // namespace

void SCR_InitCenterPrint()
{
    Cvar_RegisterVariables(scr_centertime, scr_printspeed);
}

void SCR_CenterPrint(std::string_view text)
{
    scr_centertext = text;
    scr_centertext_lines = 1 + std::count(text.begin(), text.end(), '\n');
    scr_centertext_start = cl.time;
    scr_centertime_left = scr_centertime.value;
}

void SCR_RunCenterPrint()
{
    scr_centertext_eraselines = std::max(scr_centertext_eraselines, scr_centertext_lines);
    scr_centertime_left -= host_frametime;
    const bool lasts = scr_centertime_left > 0 || cl.intermission != Intermission::None;
    if (lasts && key_dest == KeyDest::Game)
        SCR_DrawCenterString();
}

void SCR_ExpireCenterPrint()
{
    scr_centertime_left = 0;
}

void SCR_EraseCenterString()
{
    if (scr_centertext_erasecount > vid.pagecount) {
        scr_centertext_eraselines = 0;
        return;
    }
    scr_centertext_erasecount++;

    // The status bar is spared, since nothing would draw it again.
    const int top = TopRow(vid.height);
    const int rows = GLYPH_SIZE * std::min(scr_centertext_eraselines, vid.height);
    Draw_TileClear(top, vid.width, std::min(rows, vid.height - sbar_lines - top));
}
