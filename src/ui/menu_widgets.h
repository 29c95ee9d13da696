// What the menu screens are made of. They draw into the 2D layer, and x is counted within a strip
// of 320 pixels down its middle.
#pragma once

#include <span>
#include <string_view>

constexpr int MENU_WIDTH = 320;

constexpr const char* SOUND_MOVE = "misc/menu1.wav";
constexpr const char* SOUND_CONFIRM = "misc/menu2.wav";
constexpr const char* SOUND_CHANGE = "misc/menu3.wav";

// The layer's column at which the strip begins.
int Menu_Left();

void Menu_DrawCharacter(int x, int y, int glyph);
void Menu_Print(int x, int y, std::string_view text); // highlighted
void Menu_PrintPlain(int x, int y, std::string_view text);
void Menu_DrawPic(int x, int y, std::string_view path);
void Menu_DrawCenteredPic(int y, std::string_view path);

// A screen's title, alone or with the plaque down its left side.
void Menu_DrawTitle(std::string_view path);
void Menu_DrawPlaqueAndTitle(std::string_view path);

// A frame whose inside begins one character right of and below (x, y).
void Menu_DrawTextBox(int x, int y, int width, int lines);

// These place the text at (x, y), and a frame around it.
void Menu_DrawButton(int x, int y, int width, std::string_view label);
void Menu_DrawField(int x, int y, int width, std::string_view text, bool editing);
void Menu_DrawNotice(int x, int y, std::span<const std::string_view> lines);

// The top of a text screen's row, counted from the first row's.
int Menu_RowY(int first_y, int row);

// The cursors of the text screens and of the picture screens.
void Menu_DrawArrow(int x, int y);
void Menu_DrawSpinner(int row);

// A whole picture screen: its items are one picture with a row every 20 pixels.
void Menu_DrawPictureMenu(std::string_view title, std::string_view items, int row);

// One step through the values 0 to count - 1; past either end lies the other.
int Menu_Wrap(int value, int step, int count);

// -1 for LEFTARROW, 1 for RIGHTARROW, and otherwise 0.
int Menu_Sideways(int key);

// Moves a cursor over `rows` rows if the key is UPARROW or DOWNARROW. In a list, LEFTARROW and
// RIGHTARROW do the same.
void Menu_MoveCursor(int& cursor, int rows, int key);
void Menu_MoveListCursor(int& cursor, int rows, int key);
