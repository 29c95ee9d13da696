// A started engine with the sample game's pictures, which the tests press keys at and look at.
#pragma once

#include "support/game.h"
#include "ui/menu.h"
#include "ui/picture.h"

class Interface : public GameTest {
protected:
    // With a game in the folder "bare", whose "start" is a room in which nothing ever happens.
    void BootWithBareRoom(std::vector<std::string> options = {});

    // Starts that level from the command line, and waits for the console to roll up.
    void BootIntoGame();
};

void Resize(int width, int height);

// Each runs whatever commands result, but no frame.
void Execute(const std::string& line);
void Tap(int key, int times = 1);
void Tap(std::initializer_list<int> keys);
void Spell(std::string_view text);

enum class Buffer { Frame, Layer };

// Whether all of the opaque pixels are there.
bool ShowsPicture(Buffer buffer, int x, int y, const Picture& picture);
bool ShowsText(Buffer buffer, int x, int y, std::string_view text);

// Draws the screen, and looks for highlighted text in the menus' coordinates.
bool MenuShows(int x, int y, std::string text);
