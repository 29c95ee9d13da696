// The options screen: three actions, five sliders and four switches. Variables are reached by name,
// since those of the sound do not exist in a run without it.
#include "ui/menu_screens.h"

#include "core/command.h"
#include "core/cvar.h"
#include "core/math.h"
#include "sound/sound.h"
#include "ui/console_view.h"
#include "ui/draw.h"
#include "ui/keys.h"
#include "ui/menu_widgets.h"
#include "ui/screen.h"

#include <algorithm>

namespace {

// Draws the options list and turns keys into changes of console variables. One cursor counts rows
// through three tables laid end to end, and the row constants derived from the tables' sizes tell
// which table a row falls in. Drawing walks the same tables in the same order, so a label, its
// value and its key handling agree. Apart from the cursor no state is kept here: each draw and
// each change reads the variable anew by its name.
constexpr float WALKING_SPEED = 200;
constexpr float RUNNING_SPEED = 400;

struct Action {
    std::string_view label;
    void (*run)();
};

struct Slider {
    std::string_view label;
    const char* variable;
    // May be the greater end. Gamma runs from 1 on the left down to 0.5 on the right, and its step
    // is negative to match. The step needs the sign of right - left, or a press to the right would
    // move the knob left.
    float left; // the value at that end
    float right;
    double step; // for one press to the right
};

// The two functions let rows with different ideas of "on" share one table. Both are handed the
// value just read, so neither has to look the variable up.
struct Switch {
    std::string_view label;
    const char* variable;
    bool (*is_on)(float value);
    void (*flip)(const char* variable, float value);
};

void GoToConsole()
{
    menu_state = MenuState::None;
    Con_ToggleConsole_f();
}

bool IsRunning(float speed)
{
    // Strictly greater, so a speed of exactly 200 counts as walking and flips to 400.
    return speed > WALKING_SPEED;
}

void FlipRunning(const char* variable, float speed)
{
    // Both variables get the speed chosen from the forward speed, so the backward speed falls into
    // line even if it held something else before.
    for (const char* direction : {variable, "cl_backspeed"})
        Cvar_SetValue(direction, IsRunning(speed) ? WALKING_SPEED : RUNNING_SPEED);
}

bool IsNegative(float value)
{
    return value < 0;
}

void FlipSign(const char* variable, float value)
{
    // Only the sign changes, so a magnitude that was set elsewhere survives the switch.
    Cvar_SetValue(variable, -value);
}

bool IsSet(float value)
{
    return value != 0;
}

void FlipFlag(const char* variable, float value)
{
    // The comparison gives 1 for zero and 0 for all else: a flag that holds 5 goes to 0, and from
    // there to 1.
    Cvar_SetValue(variable, value == 0);
}

constexpr Action ACTIONS[] = {
    {"    Customize controls", Menu_Keys_f},
    {"         Go to console", GoToConsole},
    {"     Reset to defaults", [] { Cbuf_AddText("exec default.cfg\n"); }},
};

constexpr Slider SLIDERS[] = {
    {"           Screen size", "viewsize", MIN_VIEWSIZE, MAX_VIEWSIZE, VIEWSIZE_STEP},
    {"            Brightness", "gamma", 1, 0.5f, -0.05},
    {"           Mouse Speed", "sensitivity", 1, 11, 0.5},
    {"       CD Music Volume", "bgmvolume", 0, 1, 1}, // the music is either on or off
    {"          Sound Volume", "volume", 0, 1, 0.1},
};

constexpr Switch SWITCHES[] = {
    {"            Always Run", "cl_forwardspeed", IsRunning, FlipRunning},
    {"          Invert Mouse", "m_pitch", IsNegative, FlipSign},
    {"            Lookspring", "lookspring", IsSet, FlipFlag},
    {"            Lookstrafe", "lookstrafe", IsSet, FlipFlag},
};

// Below the switches lie the row of the video screen, which is never offered, and an empty one.
constexpr int FIRST_SLIDER_ROW = std::size(ACTIONS);
// 3 actions and 5 sliders make this 8. The switches then fill rows 8 to 11, VIDEO_ROW is 12 and
// the empty row is 13.
constexpr int FIRST_SWITCH_ROW = FIRST_SLIDER_ROW + std::size(SLIDERS);
constexpr int VIDEO_ROW = FIRST_SWITCH_ROW + std::size(SWITCHES);
constexpr int OPTION_ROWS = VIDEO_ROW + 2;

constexpr int FIRST_ROW_Y = 32;
constexpr int VALUE_X = 220;

int menu_options_cursor = 0;

// Also for a value that is not a number.
float Between(float value, float a, float b)
{
    // fmax and fmin return the other operand when one is NaN, so a NaN comes out as the lower
    // bound. The ends may come in either order, as those of gamma do.
    return std::fmin(std::fmax(value, std::min(a, b)), std::max(a, b));
}

void Menu_DrawSlider(int y, float range)
{
    constexpr int LENGTH = 10; // characters
    Menu_DrawCharacter(VALUE_X - GLYPH_SIZE, y, GLYPH_SLIDER_LEFT);
    for (int piece = 0; piece < LENGTH; piece++)
        Menu_DrawCharacter(VALUE_X + piece * GLYPH_SIZE, y, GLYPH_SLIDER_TRACK);
    Menu_DrawCharacter(VALUE_X + LENGTH * GLYPH_SIZE, y, GLYPH_SLIDER_RIGHT);
    // The knob is one character wide itself, so it travels nine widths and not ten: at 1 it covers
    // the last piece of the track. The clamp keeps it inside when the console has set a value
    // beyond the slider's ends.
    Menu_DrawCharacter(VALUE_X + ToInt(Between(range, 0, 1) * ((LENGTH - 1) * GLYPH_SIZE)), y,
                       GLYPH_SLIDER_KNOB);
}

void Menu_DrawOnOff(int y, bool on)
{
    Menu_Print(VALUE_X, y, on ? "on" : "off");
}

void Menu_AdjustOption(int direction)
{
    S_LocalSound(SOUND_CHANGE);
    const int row = menu_options_cursor;
    if (row >= FIRST_SLIDER_ROW && row < FIRST_SWITCH_ROW) {
        const Slider& slider = SLIDERS[row - FIRST_SLIDER_ROW];
        // At sensitivity 3 a press to the right gives 3.5. At gamma 1 a press to the left gives
        // 1.05, which the next line brings back to 1.
        const float moved = Cvar_VariableValue(slider.variable) + direction * slider.step;
        Cvar_SetValue(slider.variable, Between(moved, slider.left, slider.right));
    } else if (row >= FIRST_SWITCH_ROW && row < VIDEO_ROW) {
        const Switch& option = SWITCHES[row - FIRST_SWITCH_ROW];
        // The direction plays no part, since a switch has just two states.
        option.flip(option.variable, Cvar_VariableValue(option.variable));
    }
}

} // namespace

void Menu_Options_f()
{
    Menu_Open(MenuState::Options);
}

void Menu_DrawOptions()
{
    Menu_DrawPlaqueAndTitle("gfx/p_option.lmp");
    int row = 0;
    // Prints at the current row, returns that row's y for the value beside it, and moves on by
    // one. The calls must therefore follow the order of the tables.
    const auto label_next_row = [&](std::string_view label) {
        Menu_Print(16, Menu_RowY(FIRST_ROW_Y, row), label);
        return Menu_RowY(FIRST_ROW_Y, row++);
    };
    for (const Action& action : ACTIONS)
        label_next_row(action.label);
    for (const Slider& slider : SLIDERS) {
        // Works for reversed ends too: gamma 0.75 gives (0.75 - 1) / (0.5 - 1) = 0.5, the middle
        // of the track.
        const float from_left = Cvar_VariableValue(slider.variable) - slider.left;
        Menu_DrawSlider(label_next_row(slider.label), from_left / (slider.right - slider.left));
    }
    for (const Switch& option : SWITCHES) {
        Menu_DrawOnOff(label_next_row(option.label),
                       option.is_on(Cvar_VariableValue(option.variable)));
    }
    Menu_DrawArrow(200, Menu_RowY(FIRST_ROW_Y, menu_options_cursor));
}

void Menu_KeyOptions(int key)
{
    if (key == K_ESCAPE) {
        Menu_Main_f();
    } else if (key == K_ENTER) {
        menu_entersound = true;
        if (menu_options_cursor < FIRST_SLIDER_ROW)
            ACTIONS[menu_options_cursor].run();
        else
            Menu_AdjustOption(1);
    } else if (const int direction = Menu_Sideways(key)) {
        Menu_AdjustOption(direction);
    } else {
        Menu_MoveCursor(menu_options_cursor, OPTION_ROWS, key);
        // Steps over the video row in the direction of travel: up from 13 ends at 11, and down
        // from 11 ends at 0. The empty row 13 is thus reached by going up from row 0.
        if (menu_options_cursor == VIDEO_ROW)
            menu_options_cursor = key == K_UPARROW ? VIDEO_ROW - 1 : 0;
    }
}

// The picture follows the window's size, so the video screen has nothing to offer.
void Menu_Video_f()
{
    Menu_Open(MenuState::Video);
}

void Menu_KeyVideo(int key)
{
    if (key == K_ESCAPE)
        Menu_Options_f();
}
