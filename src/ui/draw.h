// 2D drawing. The functions named OnConsole write the 2D layer, in its virtual pixels; the others
// write the 3D frame, in the window's. The caller holds vid_buffermutex.
#pragma once

#include "models/palette.h"
#include "ui/picture.h"

#include <array>
#include <string_view>

constexpr int GLYPH_SIZE = 8;

// The character sheet's entries that are not text.
enum Glyph {
    GLYPH_TEXT_CURSOR = 10, // it blinks with the next, as does the arrow
    GLYPH_ARROW = 12,
    GLYPH_LEFT_BRACKET = 16,
    GLYPH_RIGHT_BRACKET = 17,
    GLYPH_SMALL_ZERO = 18, // the other digits follow
    GLYPH_SLIDER_LEFT = 128,
    GLYPH_SLIDER_TRACK = 129,
    GLYPH_SLIDER_RIGHT = 130,
    GLYPH_SLIDER_KNOB = 131,
    GLYPH_HIGHLIGHT = 128, // added to a character, it selects the second colour
};

inline Picture draw_discpic;

// Finds the character sheet, the busy disc and the background tile in gfx.wad.
void Draw_Init();

// `glyph` or the one after it, in turns.
int Draw_Blink(Glyph glyph);

// Characters and fills are clipped at all four edges.
void Draw_Character(int x, int y, int num);
void Draw_CharacterOnConsole(int x, int y, int num);
void Draw_String(int x, int y, std::string_view text);
void Draw_StringOnConsole(int x, int y, std::string_view text);
void Draw_Fill(int x, int y, int width, int height, int color);
void Draw_FillOnConsole(int x, int y, int width, int height, int color);

// A picture that does not lie wholly inside its buffer is fatal.
void Draw_TransPic(int x, int y, const Picture& picture);
void Draw_TransPicOnConsole(int x, int y, const Picture& picture);
void Draw_TransPicTranslateOnConsole(int x, int y, const Picture& picture,
                                     const Translation& translation);

// Fills the top `lines` rows of the layer with the bottom of the console's picture, which carries
// the version text unless the caller puts that on later.
void Draw_ConsoleBackground(int lines, bool with_version = true);

// After a background without the version text and whatever has been drawn over it since: the text
// in its place, unless any of that place has been drawn over, so that it shows whole or not at all.
void Draw_VersionTextOnConsole(int lines);

// Covers rows of the frame with the background tile, whose pattern starts at the frame's corner.
void Draw_TileClear(int y, int width, int height);

// Darkens the frame by blackening three pixels in four.
void Draw_FadeScreen();
