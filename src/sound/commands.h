// The console's view of the sound system.
#pragma once

// Registers "play", "playvol", "stopsound", "soundlist" and "soundinfo".
void S_InitCommands();
