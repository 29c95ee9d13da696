// Sprites and alias models: which are drawn, and in what light.
#pragma once

void R_DrawEntitiesOnList();

// The weapon in the player's hands.
void R_DrawViewModel();
