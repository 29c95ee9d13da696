// Lays the screen out and draws its parts in order. The layer starts every update transparent; the
// frame keeps its pixels, so its border and status bar are drawn only when they were disturbed.
#include "ui/screen.h"

#include "client/palette.h"
#include "client/view.h"
#include "core/clock.h"
#include "core/command.h"
#include "core/error.h"
#include "core/scoped.h"
#include "models/palette.h"
#include "renderer/render.h"
#include "renderer/video.h"
#include "renderer/view.h"
#include "scene/scene.h"
#include "scene/screen_state.h"
#include "sound/sound.h"
#include "ui/center_print.h"
#include "ui/console_view.h"
#include "ui/draw.h"
#include "ui/keys.h"
#include "ui/menu.h"
#include "ui/scoreboard.h"
#include "ui/screenshot.h"
#include "ui/status_bar.h"

#include <algorithm>

namespace {

// Runs one screen update under vid_buffermutex: new settings lead to a new layout, a disturbed
// frame is tiled over, the layer is cleared, and the view and the interface are drawn. Work that
// must reach several pages is counted across updates, so setting scr_redraw_frames to 0 or calling
// Sbar_Changed asks for it again. The loading picture is the last thing drawn before
// scr_loading_disabled turns updates away, until that flag is cleared or LOAD_TIMEOUT has passed.
// SCR_Init has to come first.
constexpr double LOAD_TIMEOUT = 60; // seconds
constexpr int VIEWSIZE_WITHOUT_INVENTORY = 110;

Cvar scr_conspeed{"scr_conspeed", "300"};
Cvar showram{"showram", "1"};
Cvar showturtle{"showturtle", "0"};
Cvar showpause{"showpause", "1"};

bool scr_initialized = false;
bool scr_updating = false;     // a step of the update may print, which must not start another
bool scr_plaque_frame = false; // this update draws the loading picture
float scr_loading_since = 0;
int scr_slowframes = 0; // in a row

Picture scr_ram_pic;
Picture scr_net_pic;
Picture scr_turtle_pic;

// The sum may leave the range for a moment: from 120 a step up stores 130, and the layout that
// recalcview forces brings it back to 120.
void ChangeViewSize(int change)
{
    Cvar_SetValue(viewsize.name, viewsize.value + change);
    vid.recalcview = true;
}

void SCR_SizeUp_f()
{
    ChangeViewSize(VIEWSIZE_STEP);
}

void SCR_SizeDown_f()
{
    ChangeViewSize(-VIEWSIZE_STEP);
}

// NaN fails both comparisons, so it is tested by name and becomes the least value.
void KeepWithin(const Cvar& variable, int least, int most)
{
    if (variable.value > most)
        Cvar_Set(variable.name, std::to_string(most));
    else if (variable.value < least || std::isnan(variable.value))
        Cvar_Set(variable.name, std::to_string(least));
}

// Width and height both stand for twice their half, which cancels out in the ratio. With fovx 90
// and a view of 640 by 432, distance is 640 and the result about 68 degrees.
float VerticalFov(float fovx, const ViewRect& rect)
{
    if (fovx < 1 || fovx > 179)
        Sys_Error("Bad fov: %f", fovx);
    const float distance = rect.width / std::tan(fovx / 2 * RADIANS_PER_DEGREE);
    return 2 * std::atan2(static_cast<float>(rect.height), distance) / RADIANS_PER_DEGREE;
}

// With no intermission, a view size of 100 gives both bars, 48 rows, 110 gives 24 and 120 none.
int StatusBarLines()
{
    if (cl.intermission != Intermission::None || viewsize.value >= MAX_VIEWSIZE)
        return 0;
    return viewsize.value >= VIEWSIZE_WITHOUT_INVENTORY ? SBAR_HEIGHT : 2 * SBAR_HEIGHT;
}

void SCR_CalcRefdef()
{
    scr_redraw_frames = 0;
    Sbar_Changed();
    vid.recalcview = false;

    // The limits come before any use of the two values; a fov outside 1 to 179 would end in
    // Sys_Error.
    KeepWithin(viewsize, MIN_VIEWSIZE, MAX_VIEWSIZE);
    KeepWithin(fov, 10, 170);
    r_viewdef.fovx = fov.value;
    r_viewdef.fovy = VerticalFov(fov.value, r_viewdef.rect);

    const ViewRect frame{0, 0, vid.width, vid.height};
    sbar_lines = StatusBarLines();
    scr_viewrect = R_SetViewRect(frame, sbar_lines);
    // A smaller video mode may leave either console height beyond the new edge.
    scr_conheight = std::min<float>(scr_conheight, vid.height);
    scr_layer_conheight = std::min<float>(scr_layer_conheight, vid.layerheight);
    R_SetViewProjection(frame, sbar_lines, vid.aspect);
}

void FollowLayoutChanges()
{
    static std::array<float, 3> laid_out_for{};
    VID_Resize();
    const std::array settings{viewsize.value, fov.value, lcd_x.value};
    // The exchange stands first so that new settings are remembered even when recalcview alone
    // would force the layout. cl.intermission also decides the bar's height but is not compared,
    // so a change of it needs vid.recalcview.
    if (std::exchange(laid_out_for, settings) != settings || vid.recalcview)
        SCR_CalcRefdef();
}

void ClearDisturbedFrame()
{
    if (scr_redraw_frames >= vid.pagecount)
        return;
    // With a pagecount of 3, a reset to 0 brings three updates of tiling. The tiles cover the
    // status bar too, which is why it must be drawn again.
    scr_redraw_frames++;
    Draw_TileClear(0, vid.width, vid.height);
    Sbar_Changed();
}

void SCR_SetUpToDrawConsole()
{
    std::fill_n(vid.layerbuffer, vid.layerheight * vid.layerrowbytes, TRANSPARENT_COLOR);
    Con_CheckResize(vid.layerwidth);
    // DrawView relies on this flag to stay away while there is no world to render or the signon is
    // unfinished.
    con_forcedup = !cl.worldmodel || cls.signon != SIGNONS;
    // SCR_BeginLoadingPlaque has just shut the console, and a slide could open it again in the
    // picture that stays.
    if (!scr_plaque_frame)
        Con_Slide(scr_conspeed.value);
}

void DrawView()
{
    if (con_forcedup)
        return;
    V_RenderScene();
    if (crosshair.value != 0) {
        const int center_x = scr_viewrect.x + scr_viewrect.width / 2;
        const int center_y = scr_viewrect.y + scr_viewrect.height / 2;
        Draw_Character(ToInt(center_x + cl_crossx.value), ToInt(center_y + cl_crossy.value), '+');
    }
}

// In the middle of the screen above the status bar.
void DrawPlaque(const char* path)
{
    const Picture& picture = Draw_CachePic(path);
    Draw_TransPicOnConsole((vid.layerwidth - picture.width) / 2,
                           (vid.layerheight - picture.height - 2 * SBAR_HEIGHT) / 2, picture);
}

void DrawWarningIcons()
{
    constexpr int ICON_SIZE = 32;
    constexpr double SILENT_SERVER = 0.3; // seconds
    constexpr double SLOW_FRAME = 0.1;
    constexpr int SLOW_FRAMES_TO_WARN = 3;
    const auto draw = [](int place, const Picture& icon) {
        Draw_TransPic(scr_viewrect.x + place * ICON_SIZE, scr_viewrect.y, icon);
    };

    if (showram.value != 0 && r_cachethrash)
        draw(1, scr_ram_pic);
    if (realtime - cl.last_received_message >= SILENT_SERVER && !cls.demoplayback)
        draw(2, scr_net_pic);
    if (showturtle.value != 0) {
        // One quick frame starts the count anew, so the icon needs three slow frames in a row.
        scr_slowframes = host_frametime < SLOW_FRAME ? 0 : scr_slowframes + 1;
        if (scr_slowframes >= SLOW_FRAMES_TO_WARN)
            draw(0, scr_turtle_pic);
    }
}

void DrawIntermission()
{
    if (cl.intermission == Intermission::Scores) {
        Sbar_IntermissionOverlay();
        return;
    }
    if (cl.intermission == Intermission::Finale) {
        const Picture& title = Draw_CachePic("gfx/finale.lmp");
        Draw_TransPicOnConsole((vid.layerwidth - title.width) / 2, 16, title);
    }
    SCR_RunCenterPrint();
}

void DrawInterface()
{
    if (scr_plaque_frame) {
        DrawPlaque("gfx/loading.lmp");
        // The interface is drawn back to front, and what comes later covers what came before; the
        // menu is therefore last in the branch that has one.
        Sbar_Draw();
    } else if (cl.intermission != Intermission::None && key_dest == KeyDest::Game) {
        DrawIntermission();
    } else {
        DrawWarningIcons();
        if (showpause.value != 0 && cl.paused)
            DrawPlaque("gfx/pause.lmp");
        SCR_RunCenterPrint();
        Sbar_Draw();
        SCR_DrawConsole();
        Menu_Draw();
    }
}

// Gives a load that never ends up, so that the player gets the screen back.
bool PlaqueHoldsScreen()
{
    // Once the flag is dropped the function returns false, so the same update goes on to draw.
    if (scr_loading_disabled && realtime - scr_loading_since > LOAD_TIMEOUT) {
        scr_loading_disabled = false;
        Con_Printf("load failed.\n");
    }
    return scr_loading_disabled;
}

} // namespace

void SCR_Init()
{
    Cvar_RegisterVariables(fov, viewsize, scr_conspeed, showram, showturtle, showpause);
    SCR_InitCenterPrint();
    Cmd_AddCommand("screenshot", SCR_ScreenShot_f);
    Cmd_AddCommand("sizeup", SCR_SizeUp_f);
    Cmd_AddCommand("sizedown", SCR_SizeDown_f);
    scr_ram_pic = Draw_PicFromWad("ram");
    scr_net_pic = Draw_PicFromWad("net");
    scr_turtle_pic = Draw_PicFromWad("turtle");
    // Set last, since an update before this point would find no icons.
    scr_initialized = true;
}

void SCR_UpdateScreen()
{
    if (!scr_initialized || scr_update_blocked || scr_updating)
        return;
    // Restored on each way out, including the early return below.
    const ScopedValue updating(scr_updating, true);
    if (PlaqueHoldsScreen())
        return;

    const std::lock_guard lock(vid_buffermutex);
    FollowLayoutChanges();
    ClearDisturbedFrame();
    SCR_SetUpToDrawConsole();
    SCR_EraseCenterString();
    DrawView();
    DrawInterface();
    V_RebuildPalette();
}

void SCR_ShowPrinted()
{
    if (cls.signon != SIGNONS && !scr_loading_disabled)
        SCR_UpdateScreen();
}

void SCR_BeginLoadingPlaque()
{
    S_StopAllSounds();
    if (cls.state != ConnectionState::Connected || cls.signon != SIGNONS)
        return;

    // What this update draws stays for the whole load, so messages and the console are cleared
    // away first.
    con_times = {};
    SCR_ExpireCenterPrint();
    scr_conheight = 0;
    scr_redraw_frames = 0;
    {
        const ScopedValue plaque(scr_plaque_frame, true);
        SCR_UpdateScreen();
    }
    // Set after the update, which PlaqueHoldsScreen would otherwise have turned away.
    scr_loading_disabled = true;
    scr_loading_since = realtime;
    // Makes the first updates after the load tile the whole frame again.
    scr_redraw_frames = 0;
}
