// The players' frags in their three forms, and the screen at a level's end.
#pragma once

#include "scene/scene.h"

// The player through whose eyes the game is seen; null for a camera.
const ScoreboardEntry* Sbar_Viewer();

// The palette indices that stand for a player's colours.
int Sbar_ShirtColor(const ScoreboardEntry& player);
int Sbar_PantsColor(const ScoreboardEntry& player);

// In the frame: the leaders' boxes on the inventory bar with the given corner, and the short list
// beside the bars of a wide screen.
void Sbar_DrawFrags(int left, int top);
void Sbar_MiniDeathmatchOverlay();

// In the layer: the full ranking, and the level's statistics or, after a deathmatch, its ranking.
void Sbar_DeathmatchOverlay();
void Sbar_IntermissionOverlay();
