// The menus' texts, frames and cursors.
#include "ui/menu_widgets.h"

#include "core/clock.h"
#include "core/math.h"
#include "core/text.h"
#include "renderer/video.h"
#include "sound/sound.h"
#include "ui/draw.h"
#include "ui/keys.h"

namespace {

// Places text and pictures in the menus' strip and builds frames, buttons and fields from them.
// The basic drawing functions add Menu_Left() themselves, so whatever is composed from them passes
// x within the strip and must not add it again. The cursor functions keep no state: the caller's
// cursor comes by reference and is wrapped in place.
constexpr int TITLE_Y = 4;
constexpr int FIRST_ITEM_Y = 32;
constexpr int ITEM_HEIGHT = 20;

// The pieces of one column of a text box, from top to bottom.
struct BoxColumn {
    // Each piece is the part of a file name that DrawBoxColumn puts into its pattern: "tl" stands
    // for gfx/box_tl.lmp.
    const char* top;
    const char* first_line;
    const char* other_lines;
    const char* bottom;
};

// Draws lines + 2 pieces: for 3 lines the top is row 0, the lines are rows 1 to 3 and the bottom
// is row 4.
void DrawBoxColumn(int x, int y, int lines, const BoxColumn& pieces)
{
    const auto draw = [&](int row, const char* piece) {
        Menu_DrawPic(x, y + row * GLYPH_SIZE, FixedText<32>("gfx/box_%s.lmp", piece));
    };
    draw(0, pieces.top);
    for (int line = 0; line < lines; line++)
        draw(1 + line, line == 0 ? pieces.first_line : pieces.other_lines);
    draw(1 + lines, pieces.bottom);
}

} // namespace

int Menu_Left()
{
    return (vid.layerwidth - MENU_WIDTH) / 2;
}

void Menu_DrawCharacter(int x, int y, int glyph)
{
    Draw_CharacterOnConsole(Menu_Left() + x, y, glyph);
}

void Menu_Print(int x, int y, std::string_view text)
{
    for (const char character : text) {
        Menu_DrawCharacter(x, y, character + GLYPH_HIGHLIGHT);
        x += GLYPH_SIZE;
    }
}

void Menu_PrintPlain(int x, int y, std::string_view text)
{
    Draw_StringOnConsole(Menu_Left() + x, y, text);
}

void Menu_DrawPic(int x, int y, std::string_view path)
{
    Draw_TransPicOnConsole(Menu_Left() + x, y, Draw_CachePic(path));
}

void Menu_DrawCenteredPic(int y, std::string_view path)
{
    // The picture is loaded here if need be, to learn its width. The lookup in Menu_DrawPic then
    // finds it in the cache.
    Menu_DrawPic((MENU_WIDTH - Draw_CachePic(path).width) / 2, y, path);
}

void Menu_DrawTitle(std::string_view path)
{
    Menu_DrawCenteredPic(TITLE_Y, path);
}

void Menu_DrawPlaqueAndTitle(std::string_view path)
{
    Menu_DrawPic(16, TITLE_Y, "gfx/vplaque.lmp");
    Menu_DrawTitle(path);
}

void Menu_DrawTextBox(int x, int y, int width, int lines)
{
    DrawBoxColumn(x, y, lines, {"tl", "ml", "ml", "bl"});
    x += GLYPH_SIZE;
    // A middle column is two characters wide, so an odd width is rounded up: 15 gives 8 columns,
    // or 16 characters.
    for (int column = 0; column < width; column += 2, x += 2 * GLYPH_SIZE)
        DrawBoxColumn(x, y, lines, {"tm", "mm", "mm2", "bm"});
    DrawBoxColumn(x, y, lines, {"tr", "mr", "mr", "br"});
}

void Menu_DrawButton(int x, int y, int width, std::string_view label)
{
    // The frame starts one character up and to the left, which puts its inside exactly at (x, y).
    Menu_DrawTextBox(x - GLYPH_SIZE, y - GLYPH_SIZE, width, 1);
    Menu_Print(x, y, label);
}

void Menu_DrawField(int x, int y, int width, std::string_view text, bool editing)
{
    Menu_DrawButton(x, y, width, text);
    if (editing)
        Menu_DrawCharacter(x + GLYPH_SIZE * std::ssize(text), y, Draw_Blink(GLYPH_TEXT_CURSOR));
}

void Menu_DrawNotice(int x, int y, std::span<const std::string_view> lines)
{
    // The first line alone sets the width, so it has to be the longest, and there must be at least
    // one line.
    Menu_DrawTextBox(x - GLYPH_SIZE, y - GLYPH_SIZE, std::ssize(lines.front()), std::ssize(lines));
    for (const std::string_view line : lines) {
        Menu_Print(x, y, line);
        y += GLYPH_SIZE;
    }
}

int Menu_RowY(int first_y, int row)
{
    return first_y + row * GLYPH_SIZE;
}

void Menu_DrawArrow(int x, int y)
{
    Menu_DrawCharacter(x, y, Draw_Blink(GLYPH_ARROW));
}

void Menu_DrawSpinner(int row)
{
    constexpr unsigned FRAMES = 6;
    // Ten frames a second: at 2 seconds 20 % 6 is 2, which shows menudot3, as the files count from
    // 1.
    const unsigned frame = static_cast<unsigned>(ToInt(host_time * 10)) % FRAMES;
    Menu_DrawPic(54, FIRST_ITEM_Y + row * ITEM_HEIGHT,
                 FixedText<32>("gfx/menudot%u.lmp", frame + 1));
}

void Menu_DrawPictureMenu(std::string_view title, std::string_view items, int row)
{
    Menu_DrawPlaqueAndTitle(title);
    Menu_DrawPic(72, FIRST_ITEM_Y, items);
    Menu_DrawSpinner(row);
}

int Menu_Wrap(int value, int step, int count)
{
    // Added in 64 bits, so that a value near the limits of int cannot overflow.
    const int64_t stepped = int64_t{value} + step;
    // Not a remainder: whatever lies past an end lands on the opposite end. With a count of 14,
    // both 14 and 20 give 0, and -1 gives 13.
    return stepped < 0 ? count - 1 : stepped >= count ? 0 : stepped;
}

int Menu_Sideways(int key)
{
    return (key == K_RIGHTARROW) - (key == K_LEFTARROW);
}

void Menu_MoveCursor(int& cursor, int rows, int key)
{
    // Other keys are ignored without a sound, so callers may pass on whatever key they got.
    if (key != K_UPARROW && key != K_DOWNARROW)
        return;
    S_LocalSound(SOUND_MOVE);
    cursor = Menu_Wrap(cursor, key == K_UPARROW ? -1 : 1, rows);
}

void Menu_MoveListCursor(int& cursor, int rows, int key)
{
    const int side = Menu_Sideways(key);
    // Sideways keys are translated into UPARROW and DOWNARROW, and the rest pass unchanged.
    Menu_MoveCursor(cursor, rows, side < 0 ? K_UPARROW : side > 0 ? K_DOWNARROW : key);
}
