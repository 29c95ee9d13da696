// Sound effects: starting, placing and stopping them. Engine thread only. While sound is off, every
// call does nothing.
#pragma once

#include "core/cvar.h"
#include "core/math.h"

#include <string_view>

struct SoundEffect;

extern Cvar volume;

inline bool sound_started = false;
inline Vec3 listener_origin; // as of the last S_Update

void S_Startup();
void S_Shutdown();

// The effect of a name below "sound/", which lives for the whole run. A name of 64 characters or
// more is fatal.
SoundEffect* S_FindName(std::string_view name);

// The same, loaded ahead of its first use; null while sound is off.
SoundEffect* S_PrecacheSound(std::string_view name);

// A sound replaces the one on the same channel of its entity: channel 0 never does, and -1 replaces
// any. `loudness` runs from 0 to 1.
void S_StartSound(int entity, int entity_channel, SoundEffect* effect, Vec3 origin, float loudness,
                  float attenuation);

// A loop that stays for the level. Both numbers are the bytes that the server sent.
void S_StartStaticSound(SoundEffect* effect, Vec3 origin, int loudness, int attenuation);

// At full volume, wherever the listener is.
void S_LocalSound(std::string_view name);

void S_StopEntitySound(int entity, int entity_channel);
void S_StopAllSounds();

// Asks the device to drop what is already mixed, so that no sound of the old level is heard.
void S_RequestRingClear();

// Once a frame: moves the listener and mixes ahead.
void S_Update(Vec3 origin, Vec3 right);

// During long drawing work: mixes ahead, so that the device does not run dry.
void S_ExtraUpdate();
