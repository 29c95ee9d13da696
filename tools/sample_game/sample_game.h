// "Tidewatch", the sample game. Each folder makes one kind of its data, in a namespace of the same
// name. Nothing depends on the clock or on chance, so every run writes the same bytes.
#pragma once

#include "formats/archive.h"

namespace sample {

void AddScripts(formats::Pack& pack);

namespace pictures {
void AddStatusArt(formats::Pack& pack);
void AddMenuArt(formats::Pack& pack);
void AddConsoleArt(formats::Pack& pack);
void AddHelpPages(formats::Pack& pack);
} // namespace pictures

namespace models {
void AddFigures(formats::Pack& pack);
void AddWeapons(formats::Pack& pack);
void AddProps(formats::Pack& pack);
} // namespace models

namespace audio {
void AddSounds(formats::Pack& pack);
Bytes MusicTrack(); // Ogg Vorbis, for a file of its own beside the archive
} // namespace audio

namespace logic {
void AddProgram(formats::Pack& pack);
} // namespace logic

namespace levels {
void AddSkyBox(formats::Pack& pack);
void AddMaps(formats::Pack& pack);
} // namespace levels

} // namespace sample
