// The status bar and the inventory above it. They are drawn into the frame, unscaled, and stay
// there until Sbar_Changed is called.
#pragma once

constexpr int SBAR_WIDTH = 320;
constexpr int SBAR_HEIGHT = 24; // of each of the two

// Loads the pictures and registers "+showscores" and "-showscores".
void Sbar_Init();

void Sbar_Draw();
