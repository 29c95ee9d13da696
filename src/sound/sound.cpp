// Starts the sound system, gives each sound a channel, and places the channels around the listener.
#include "sound/sound.h"

#include "core/arguments.h"
#include "core/clock.h"
#include "core/console.h"
#include "core/random.h"
#include "models/map.h"
#include "models/model.h"
#include "scene/scene.h"
#include "sound/commands.h"
#include "sound/decode.h"
#include "sound/effect.h"
#include "sound/mixer.h"
#include "sound/output.h"

#include <algorithm>

// Turns requests for sounds into channels, and once a frame gives each channel its left and right
// volume before the mixer runs. The first NUM_AMBIENT_CHANNELS entries of `snd_channels` are
// reserved for the ambient loops, and those after them hold the sounds of entities; static loops
// have a list of their own. Starting a sound stores a `master_volume`, from which S_Update derives
// the two volumes anew as the listener moves. S_Startup has to set `sound_started` before anything
// can be loaded or played.
Cvar volume{"volume", "0.7", CVAR_ARCHIVE};

namespace {

constexpr float FULL_ATTENUATION_RANGE = 1000; // units at which attenuation 1 has faded out
constexpr int FAINTEST_AMBIENT = 8;

Cvar nosound{"nosound", "0"};
Cvar precache{"precache", "1"};
Cvar bgmbuffer{"bgmbuffer", "4096"};
Cvar ambient_level{"ambient_level", "0.3"};
Cvar ambient_fade{"ambient_fade", "100"};
Cvar snd_noextraupdate{"snd_noextraupdate", "0"};
Cvar snd_show{"snd_show", "0"};

std::array<SoundEffect*, NUM_AMBIENT_CHANNELS> ambient_sfx{};
Vec3 listener_right;

// Turning `nosound` on blocks only loading ahead and starting entity sounds. Updating and stopping
// test `sound_started` alone, so sounds already under way are still moved and can still be
// stopped.
bool SoundIsOn()
{
    return sound_started && nosound.value == 0;
}

template <typename Predicate>
SoundChannel* FindDynamicChannel(Predicate matches)
{
    // Starts past the ambient channels, so that no sound of an entity can ever take one over.
    const auto found =
        std::find_if(snd_channels.begin() + NUM_AMBIENT_CHANNELS, snd_channels.end(), matches);
    return found != snd_channels.end() ? &*found : nullptr;
}

// A sound is cut short only by one that replaces it, never for lack of channels.
SoundChannel& PickChannel(int entity, int entity_channel)
{
    // The first search is for a sound to replace, even one still playing. Only if there is none
    // does the second look for a channel whose sound is over.
    SoundChannel* picked = FindDynamicChannel([&](const SoundChannel& channel) {
        return entity_channel != 0 && channel.entity == entity &&
               (entity_channel == -1 || channel.entity_channel == entity_channel);
    });
    if (!picked) {
        picked = FindDynamicChannel([&](const SoundChannel& channel) {
            // A finished channel that still has its effect and belongs to the player's view is
            // kept for that entity's next sound.
            const bool players_own = channel.effect && channel.entity == cl.viewentity;
            return channel.end_time < paintedtime && (!players_own || entity == cl.viewentity);
        });
    }
    // The channels are in a deque, so growing it at the end leaves references to the others valid.
    return picked ? *picked : snd_channels.emplace_back();
}

void S_SpatializeChannel(SoundChannel& channel)
{
    // What the view entity emits is at the listener, so distance and direction do not count.
    if (channel.entity == cl.viewentity) {
        channel.left_volume = channel.right_volume = channel.master_volume;
        return;
    }

    Vec3 direction = channel.origin - listener_origin;
    // With attenuation 1 the scale is 0.001, so 250 units away a quarter of the volume is lost. A
    // master volume of 200 then gives 150 on both sides when the source is straight ahead, but 300
    // and 0 when it is directly to the right. Beyond 1000 units the loudness turns negative, and
    // the clamps below make it silence.
    const float faded = NormalizeVector(direction) * channel.distance_scale;
    const float rightwards = Dot(listener_right, direction);
    const float loudness = static_cast<float>(channel.master_volume) * (1 - faded);
    channel.right_volume = std::max(ToInt(loudness * (1 + rightwards)), 0);
    channel.left_volume = std::max(ToInt(loudness * (1 - rightwards)), 0);
}

// Two copies of a sound that begin together would only be heard as one louder sound.
void SkewAgainstTwin(SoundChannel& started)
{
    const bool has_twin = FindDynamicChannel([&](const SoundChannel& other) {
        // Position 0 means that the other sound has not advanced yet either, so the two would run
        // in step.
        return &other != &started && other.effect == started.effect && other.position == 0;
    });
    if (!has_twin)
        return;
    // The random part stays below a tenth of a second, or 4410 frames at 44100. The end moves
    // closer by as much as is skipped, since that much less is left to play.
    const int skew = std::clamp(started.end_time - 1, 0, Sys_Rand() % (dma.speed / 10));
    started.position += skew;
    started.end_time -= skew;
}

void S_UpdateAmbientSounds()
{
    if (!cl.worldmodel)
        return;

    const MapLeaf& leaf = *Mod_PointInLeaf(listener_origin, cl.worldmodel);
    const double fade = host_frametime * ambient_fade.value;
    for (int i = 0; i < NUM_AMBIENT_CHANNELS; ++i) {
        SoundChannel& channel = snd_channels[i];
        if (ambient_level.value == 0) {
            channel.effect = nullptr;
            continue;
        }
        channel.effect = ambient_sfx[i];

        // At the default level of 0.3, a leaf's 100 becomes 30, while 20 becomes 6, which is below
        // FAINTEST_AMBIENT and counts as silence.
        int target = ToInt(ambient_level.value * static_cast<float>(leaf.ambientlevels[i]));
        if (target < FAINTEST_AMBIENT)
            target = 0;
        // The volume moves towards the target by at most `fade`, 5 for a frame of 0.05 seconds at
        // the default, and the min or max stops it from overshooting.
        if (channel.master_volume < target)
            channel.master_volume = ToInt(std::min<double>(channel.master_volume + fade, target));
        else if (channel.master_volume > target)
            channel.master_volume = ToInt(std::max<double>(channel.master_volume - fade, target));
        channel.left_volume = channel.right_volume = channel.master_volume;
    }
}

// All the static sounds of one effect are mixed as the first of them, with their volumes added.
void UpdateStaticSounds()
{
    SoundChannel* first = nullptr;
    for (SoundChannel& channel : snd_static_channels) {
        if (channel.effect)
            S_SpatializeChannel(channel);
        if (!channel.Audible())
            continue;

        // Neighbours with the same effect reuse the last result, which saves a search for each of
        // them.
        if (!first || first->effect != channel.effect) {
            first = &*std::find_if(
                snd_static_channels.begin(), snd_static_channels.end(),
                [&](const SoundChannel& other) { return other.effect == channel.effect; });
        }
        // The first of an effect never comes later in the list, so its own volumes were already
        // renewed in this pass and the sums do not pile up from frame to frame. Left volumes of 40
        // and 30 become 70 and 0.
        if (first != &channel) {
            first->left_volume += std::exchange(channel.left_volume, 0);
            first->right_volume += std::exchange(channel.right_volume, 0);
        }
    }
}

void ShowAudibleChannels()
{
    const auto audible = [](const std::deque<SoundChannel>& channels) {
        return static_cast<int>(std::ranges::count_if(channels, &SoundChannel::Audible));
    };
    const int dynamic = audible(snd_channels);
    const int fixed = audible(snd_static_channels);
    Con_Printf("----(%i+%i=%i)----\n", dynamic, fixed, dynamic + fixed);
}

} // namespace

void S_Startup()
{
    Con_Printf("\nSound Initialization\n");
    if (COM_CheckParm("-nosound"))
        return;

    S_InitCommands();
    Cvar_RegisterVariables(nosound, volume, precache, loadas8bit, bgmbuffer, ambient_level,
                           ambient_fade, snd_noextraupdate, snd_show, snd_mixahead);

    if (COM_CheckParm("-simsound")) {
        SNDDMA_InitSimulated();
        sound_started = true;
    } else {
        sound_started = SNDDMA_Init();
        if (!sound_started)
            Con_Printf("S_Startup: SNDDMA_Init failed.\n");
    }
    // Also lays out the reserved ambient channels, which S_UpdateAmbientSounds indexes without a
    // check. It does nothing until `sound_started` is set, so it has to come after the device.
    S_StopAllSounds();
    Con_Printf("Sound sampling rate: %i\n", dma.speed);

    ambient_sfx[0] = S_PrecacheSound("ambience/water1.wav");
    ambient_sfx[1] = S_PrecacheSound("ambience/wind2.wav");
}

void S_Shutdown()
{
    // The flag is cleared as it is read, so a second call does not shut the output down again.
    if (std::exchange(sound_started, false))
        SNDDMA_Shutdown();
}

SoundEffect* S_PrecacheSound(std::string_view name)
{
    if (!SoundIsOn())
        return nullptr;
    SoundEffect* effect = S_FindName(name);
    if (precache.value != 0)
        S_LoadSound(*effect);
    return effect;
}

void S_StartSound(int entity, int entity_channel, SoundEffect* effect, Vec3 origin, float loudness,
                  float attenuation)
{
    if (!SoundIsOn() || !effect)
        return;

    SoundChannel sound{
        .entity = entity,
        .entity_channel = entity_channel,
        .origin = origin,
        .distance_scale = attenuation / FULL_ATTENUATION_RANGE,
        .master_volume = ToInt(loudness * 255),
    };
    // Placed before it is loaded, so that a sound out of earshot costs no loading.
    S_SpatializeChannel(sound);
    const bool heard = sound.left_volume != 0 || sound.right_volume != 0;
    const SoundCache* cache = heard ? S_LoadSound(*effect) : nullptr;

    // Even a sound that is not played stops the one that it replaces.
    SoundChannel& channel = PickChannel(entity, entity_channel) = sound;
    if (!cache)
        return;
    channel.effect = effect;
    // Ends are given in the mixer's running time: a sound of 22050 frames started at 100000 ends
    // at 122050.
    channel.end_time = paintedtime + cache->Length();
    SkewAgainstTwin(channel);
}

void S_StartStaticSound(SoundEffect* effect, Vec3 origin, int loudness, int attenuation)
{
    if (!sound_started || !effect)
        return;

    const SoundCache* cache = S_LoadSound(*effect);
    if (cache && !cache->loop_start)
        Con_Printf("Sound %s not looped\n", effect->name.c_str());

    SoundChannel& channel = snd_static_channels.emplace_back(); // a refused sound is counted too
    if (!cache || !cache->loop_start)
        return;
    // The loudness is already a byte and is not scaled by 255 as in S_StartSound. The attenuation
    // byte counts in 64ths: 64 means 1 and fades out at 1000 units, 192 means 3 and fades out at
    // about 333.
    channel = {
        .effect = effect,
        .end_time = paintedtime + cache->Length(),
        .origin = origin,
        .distance_scale = static_cast<float>(attenuation) / 64 / FULL_ATTENUATION_RANGE,
        .master_volume = loudness,
    };
    S_SpatializeChannel(channel);
}

void S_LocalSound(std::string_view name)
{
    // Using the view entity makes S_SpatializeChannel ignore the empty origin. Channel -1 makes
    // the sound replace one that this entity is already playing.
    S_StartSound(cl.viewentity, -1, S_PrecacheSound(name), {}, 1, 1);
}

void S_StopEntitySound(int entity, int entity_channel)
{
    if (!sound_started)
        return;
    SoundChannel* playing = FindDynamicChannel([&](const SoundChannel& channel) {
        // Here the channel must match exactly: -1 is no wildcard, unlike in PickChannel.
        return channel.entity == entity && channel.entity_channel == entity_channel;
    });
    if (playing) {
        // Without its effect the channel is no longer held for the view entity, and an end of 0
        // marks it as finished for PickChannel.
        playing->effect = nullptr;
        playing->end_time = 0;
    }
}

void S_StopAllSounds()
{
    if (!sound_started)
        return;
    snd_channels.assign(NUM_AMBIENT_CHANNELS, {});
    snd_static_channels.clear();
    SNDDMA_ClearRing();
}

void S_Update(Vec3 origin, Vec3 right)
{
    if (!sound_started)
        return;
    // The listener has to move first, because all the placing below is relative to it, and the
    // mixer comes last so that it uses this frame's volumes.
    listener_origin = origin;
    listener_right = right;

    S_UpdateAmbientSounds();
    for (size_t i = NUM_AMBIENT_CHANNELS; i < snd_channels.size(); ++i) {
        if (snd_channels[i].effect)
            S_SpatializeChannel(snd_channels[i]);
    }
    UpdateStaticSounds();

    if (snd_show.value != 0)
        ShowAudibleChannels();
    S_UpdateMixer();
}

void S_ExtraUpdate()
{
    // No channel is placed again here, so the volumes of the last S_Update stay in force.
    if (sound_started && snd_noextraupdate.value == 0)
        S_UpdateMixer();
}
