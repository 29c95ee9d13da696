// Sounds and particles for every client. They go out with this frame's datagram, or not at all.
#pragma once

#include "vm/edict.h"

#include <string_view>

// The volume is 0 to 255, the attenuation 0 to 4 and the channel 0 to 7; anything else is fatal.
void SV_StartSound(EdictNum ent, int channel, std::string_view sample, int volume,
                   float attenuation);

void SV_StartParticles(Vec3 origin, Vec3 direction, int color, int count);
