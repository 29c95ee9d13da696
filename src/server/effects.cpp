// Writes sounds and particles into the frame's shared datagram.
#include "server/effects.h"

#include "core/console.h"
#include "core/error.h"
#include "server/protocol_choice.h"
#include "server/server.h"

#include <algorithm>

namespace {

constexpr int EFFECT_ROOM = 16; // bytes
constexpr float MAX_ATTENUATION = 4;
constexpr int NUM_SOUND_CHANNELS = 1 << SOUND_CHANNEL_BITS;
constexpr float DIRECTION_SCALE = 16;

// Only the normal protocol in an active level is bounded here; otherwise effects are added
// whatever the size. At exactly 16 bytes below MAX_DATAGRAM an effect still goes in, beyond that
// it is dropped.
bool DatagramIsFull()
{
    return sv.state == LevelState::Active && sv_protocol == Protocol::Normal &&
           sv.datagram.Size() > MAX_DATAGRAM - EFFECT_ROOM;
}

} // namespace

void SV_StartSound(EdictNum ent, int channel, std::string_view sample, int volume,
                   float attenuation)
{
    if (volume < 0 || volume > DEFAULT_SOUND_VOLUME)
        Sys_Error("SV_StartSound: volume = %i", volume);
    // Written as a negation so that a NaN, which fails both comparisons, is fatal too.
    if (!(attenuation >= 0 && attenuation <= MAX_ATTENUATION))
        Sys_Error("SV_StartSound: attenuation = %f", attenuation);
    if (channel < 0 || channel >= NUM_SOUND_CHANNELS)
        Sys_Error("SV_StartSound: channel = %i", channel);
    if (DatagramIsFull())
        return;

    const int sound = sv.sound_precache.Find(sample).value_or(0);
    if (sound == 0) {
        Con_Printf("SV_StartSound: %s not precacheed\n", std::string(sample).c_str());
        return;
    }

    // Entity and channel share one number: with eight channels, entity 5 on channel 3 gives 5 * 8
    // + 3 = 43. Entity 8191 is the last whose word fits 16 bits on every channel.
    const int word = ent.number * NUM_SOUND_CHANNELS + channel;
    const Protocol form = SV_FormFor(word <= UINT16_MAX && sound < NORMAL_SOUND_LIMIT);
    const int fields = (volume != DEFAULT_SOUND_VOLUME ? SOUND_VOLUME : 0) |
                       (attenuation != DEFAULT_SOUND_ATTENUATION ? SOUND_ATTENUATION : 0);
    // The message code and the widths of the word and the sound number must all follow the same
    // form, since the code is what announces it.
    MSG_WriteByte(sv.datagram, CodeInForm(svc_sound, form));
    MSG_WriteByte(sv.datagram, fields);
    if (fields & SOUND_VOLUME)
        MSG_WriteByte(sv.datagram, volume);
    if (fields & SOUND_ATTENUATION)
        MSG_WriteByte(sv.datagram, ToInt(attenuation * ATTENUATION_SCALE));
    MSG_WriteWideShort(sv.datagram, form, word);
    MSG_WriteWideByte(sv.datagram, form, sound);
    MSG_WritePosition(sv.datagram, ent->BoxCenter());
}

void SV_StartParticles(Vec3 origin, Vec3 direction, int color, int count)
{
    if (DatagramIsFull())
        return;
    MSG_WriteByte(sv.datagram, svc_particle);
    MSG_WritePosition(sv.datagram, origin);
    // A direction of 1 is sent as 16; one of 10 would be 160 and is held at 127 to fit a signed
    // byte.
    for (int axis = 0; axis < 3; ++axis)
        MSG_WriteChar(sv.datagram, ToInt(std::clamp<float>(direction[axis] * DIRECTION_SCALE,
                                                           INT8_MIN, INT8_MAX)));
    MSG_WriteByte(sv.datagram, count);
    MSG_WriteByte(sv.datagram, color);
}
