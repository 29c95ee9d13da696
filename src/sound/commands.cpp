// The sound commands.
#include "sound/commands.h"

#include "core/command.h"
#include "core/console.h"
#include "sound/effect.h"
#include "sound/mixer.h"
#include "sound/output.h"
#include "sound/sound.h"

namespace {

// These commands play sounds by name at the listener's position, and report on loaded effects and
// the output device. "play" and "playvol" both come through here, each with its own running entity
// number, so every sound they start gets a new one. A name without a dot gets ".wav" before it is
// looked up.
void PlayAtListener(int entity, std::string name, float loudness)
{
    if (name.find('.') == std::string::npos)
        name += ".wav";
    S_StartSound(entity, 0, S_PrecacheSound(name), listener_origin, loudness, 1);
}

void S_Play_f()
{
    // Static, so the count goes on from one command to the next: "play a b" uses 345 and 346, and
    // the next sound gets 347.
    static int next_entity = 345;
    for (int i = 1; i < Cmd_Argc(); ++i)
        PlayAtListener(next_entity++, Cmd_Argv(i), 1);
}

void S_PlayVol_f()
{
    static int next_entity = 543;
    // Arguments come in pairs of name and volume.
    for (int i = 1; i < Cmd_Argc(); i += 2)
        PlayAtListener(next_entity++, Cmd_Argv(i), COM_ParseFloat(Cmd_Argv(i + 1)));
}

void S_SoundList_f()
{
    int64_t total = 0;
    // NOLINTNEXTLINE(modernize-loop-convert): a print may name another effect
    for (size_t i = 0; i < known_sfx.size(); ++i) {
        const SoundEffect& effect = known_sfx[i];
        if (!effect.cache)
            continue;
        // Counts the file's sample width, not the floats held in memory: 11025 frames of 16 bits
        // are listed as 22050.
        const int size = effect.cache->Length() * effect.cache->width;
        total += size;
        Con_Printf("%c(%2db) %6i : %s\n", effect.cache->loop_start ? 'L' : ' ',
                   effect.cache->width * 8, size, effect.name.c_str());
    }
    Con_Printf("Total resident: %i\n", static_cast<int>(total));
}

void S_SoundInfo_f()
{
    if (!sound_started) {
        Con_Printf("sound system not started\n");
        return;
    }
    Con_Printf("%5d stereo\n", DmaBuffer::channels - 1);
    Con_Printf("%5d samples\n", dma.samples);
    Con_Printf("%5d samplepos\n", SNDDMA_Position());
    Con_Printf("%5d samplebits\n", DmaBuffer::samplebits);
    Con_Printf("%5d submission_chunk\n", dma.submission_chunk);
    Con_Printf("%5d speed\n", dma.speed);
    // Printed as 32 bits, so a 64-bit address shows only its lower half.
    Con_Printf("0x%x dma buffer\n",
               static_cast<unsigned>(reinterpret_cast<uintptr_t>(dma.buffer.data())));
    Con_Printf("%5d total_channels\n", static_cast<int>(snd_channels.size()));
    Con_Printf("%5d total_static_channels\n", static_cast<int>(snd_static_channels.size()));
}

} // namespace

void S_InitCommands()
{
    Cmd_AddCommand("play", S_Play_f);
    Cmd_AddCommand("playvol", S_PlayVol_f);
    Cmd_AddCommand("stopsound", S_StopAllSounds);
    Cmd_AddCommand("soundlist", S_SoundList_f);
    Cmd_AddCommand("soundinfo", S_SoundInfo_f);
}
