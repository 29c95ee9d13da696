// "Tidewatch", the sample game. Each function adds one kind of its data to the archive.
#pragma once

#include "core/math.h"
#include "formats/archive.h"
#include "formats/map.h"

namespace sample {

void AddStatusArt(formats::Pack& pack);
void AddMenuArt(formats::Pack& pack);
void AddConsoleArt(formats::Pack& pack);
void AddControls(formats::Pack& pack);
void AddFigures(formats::Pack& pack);
void AddWeapons(formats::Pack& pack);
void AddProps(formats::Pack& pack);
void AddSounds(formats::Pack& pack);
void AddSkyBox(formats::Pack& pack);

formats::Map TideGate();      // "start"
formats::Map DrownedBeacon(); // "beacon"
formats::Map ProvingFloor();  // "stress": too much for the normal protocol

// Towards the sun, which the sky box shows and the beacon is lit by.
constexpr Vec3 BEACON_SUN{0.25f, 1, 0.13f};
void AddLogic(formats::Pack& pack);

// Ogg Vorbis, for a file of its own beside the archive.
Bytes MusicTrack();

} // namespace sample
