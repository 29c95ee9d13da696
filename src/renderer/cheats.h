// The drawing choices that would let a player see what the others cannot.
#pragma once

// Before each frame: sets them back to 0 in a game of more than one player, and turns the draw
// order off unless the game is one's own.
void R_ForbidCheats();
