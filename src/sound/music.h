// Background music: numbered Ogg Vorbis tracks behind the commands of a disc player.
#pragma once

#include <cstdint>

// Registers `bgmvolume`, and then, unless the music is turned off on the command line, "cd".
void CDAudio_Init();

void CDAudio_Play(uint8_t track, bool looping);
void CDAudio_Stop();
// For the game's pause. A track that `bgmvolume` has switched off stays paused on the resume.
void CDAudio_Pause();
void CDAudio_Resume();

// Once a frame: follows `bgmvolume`, which is an on/off switch, and stops a finished track.
void CDAudio_Update();

// The window thread, whenever a device may have finished a buffer.
void CDAudio_Refill();
