// config.cfg: the player's key bindings and archived variables.
#pragma once

// Replaces the file in the game directory, or prints that it could not.
void Host_WriteConfiguration();
