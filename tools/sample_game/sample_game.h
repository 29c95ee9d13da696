// "Tidewatch", the sample game. Each function adds one kind of its data to the archive.
#pragma once

#include "formats/archive.h"

namespace sample {

void AddStatusArt(formats::Pack& pack);
void AddMenuArt(formats::Pack& pack);
void AddConsoleArt(formats::Pack& pack);
void AddControls(formats::Pack& pack);
void AddFigures(formats::Pack& pack);
void AddWeapons(formats::Pack& pack);
void AddProps(formats::Pack& pack);
void AddSounds(formats::Pack& pack);
void AddLogic(formats::Pack& pack);

// Ogg Vorbis, for a file of its own beside the archive.
Bytes MusicTrack();

} // namespace sample
