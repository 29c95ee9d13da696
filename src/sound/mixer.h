// The channels that are playing, and the mixer that paints them into the output ring.
#pragma once

#include "core/cvar.h"
#include "core/math.h"

#include <deque>

struct SoundEffect;

constexpr int NUM_AMBIENT_CHANNELS = 4;

extern Cvar snd_mixahead; // "_snd_mixahead"

// While it plays, position + (end_time - paintedtime) never passes the effect's length.
struct SoundChannel {
    SoundEffect* effect = nullptr; // null: the channel is free
    int left_volume = 0;           // 256 is unit gain
    int right_volume = 0;
    int end_time = 0; // in sound time
    int position = 0; // the effect's next frame
    int entity = 0;
    int entity_channel = 0;
    Vec3 origin;
    float distance_scale = 0; // the share of its volume that the sound loses per unit
    int master_volume = 0;

    bool Audible() const { return effect && (left_volume != 0 || right_volume != 0); }
};

// Deques, since loading a sound can print, and a print can start another sound.
inline std::deque<SoundChannel> snd_channels; // the ambient channels come first
inline std::deque<SoundChannel> snd_static_channels;

// Sound time counts the output's frames. Everything before this one has been mixed. Every few hours
// it starts over, and every channel's end time moves back with it.
inline int paintedtime = 0;

// Paints from the device's position up to the mix-ahead. Sound must be started.
void S_UpdateMixer();
