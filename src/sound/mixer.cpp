// Adds the channels up, a chunk at a time. Nothing is clamped: the device takes floats as they are.
#include "sound/mixer.h"

#include "core/scoped.h"
#include "sound/effect.h"
#include "sound/output.h"
#include "sound/sound.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

Cvar snd_mixahead{"_snd_mixahead", "0.1", CVAR_ARCHIVE};

namespace {

constexpr int CHUNK_FRAMES = 512;
constexpr int LATEST_SOUND_TIME = 0x40000000;

struct {
    int snd_wraps = 0; // how often the device has gone round the ring
    int last_position = 0;
    bool mixing = false;
    std::array<float, size_t{CHUNK_FRAMES} * DmaBuffer::channels> paint_buffer{};
} mixer;

int RingFrames()
{
    return dma.samples / DmaBuffer::channels;
}

// Moves a sound time back by whole turns of the ring. A time long past stays in the past.
int EarlierBy(int time, int frames)
{
    return static_cast<int>(std::max<int64_t>(int64_t{time} - frames, INT_MIN));
}

// Starts the sound time over before it overflows. Every time moves back by the same whole turns of
// the ring, so that each still falls on its place in the ring and every sound plays on unbroken.
void StartClockOver()
{
    const int frames = std::exchange(mixer.snd_wraps, 0) * RingFrames();
    paintedtime -= frames;
    for (auto* channels : {&snd_channels, &snd_static_channels}) {
        for (SoundChannel& channel : *channels)
            channel.end_time = EarlierBy(channel.end_time, frames);
    }
}

// The sound time of the block that the device takes next.
int FollowDevice()
{
    const int position = SNDDMA_Position();
    if (position < std::exchange(mixer.last_position, position)) {
        ++mixer.snd_wraps;
        if (paintedtime > LATEST_SOUND_TIME)
            StartClockOver();
    }
    return mixer.snd_wraps * RingFrames() + position / DmaBuffer::channels;
}

void S_MixChannel(SoundChannel& channel, const SoundCache& cache, int offset, int count)
{
    const float left = static_cast<float>(channel.left_volume) / 256;
    const float right = static_cast<float>(channel.right_volume) / 256;
    float* out = &mixer.paint_buffer[static_cast<size_t>(offset) * DmaBuffer::channels];
    for (const float sample : std::span(cache.data).subspan(channel.position, count)) {
        *out++ += sample * left;
        *out++ += sample * right;
    }
    channel.position += count;
}

// Paints one channel from paintedtime to `end`, going round its loop as often as that takes.
void PaintChannel(SoundChannel& channel, int end)
{
    const SoundCache* cache = channel.Audible() ? S_LoadSound(*channel.effect) : nullptr;
    for (int time = paintedtime; cache && time < end;) {
        if (const int count = std::min(channel.end_time, end) - time; count > 0) {
            S_MixChannel(channel, *cache, time - paintedtime, count);
            time += count;
        }
        if (time < channel.end_time)
            break;
        if (!cache->loop_start) {
            channel.effect = nullptr;
            break;
        }
        channel.position = *cache->loop_start;
        channel.end_time = time + cache->Length() - channel.position;
    }
}

void S_MixChannels(int endtime)
{
    while (paintedtime < endtime) {
        const int end = std::min(endtime, paintedtime + CHUNK_FRAMES);
        const auto chunk = std::span(mixer.paint_buffer)
                               .first(static_cast<size_t>(end - paintedtime) * DmaBuffer::channels);
        std::ranges::fill(chunk, 0.0f);

        for (auto* channels : {&snd_channels, &snd_static_channels}) {
            // NOLINTNEXTLINE(modernize-loop-convert): a print may start another sound
            for (size_t i = 0; i < channels->size(); ++i)
                PaintChannel((*channels)[i], end);
        }
        S_WriteOutputRing(paintedtime, chunk, volume.value);
        paintedtime = end;
    }
}

} // namespace

void S_UpdateMixer()
{
    if (mixer.mixing) // a sound that fails to load prints, and the redraw comes back here
        return;
    const ScopedValue mixing(mixer.mixing, true);

    const int soundtime = FollowDevice();
    paintedtime = std::max(paintedtime, soundtime);

    const float ahead = snd_mixahead.value * static_cast<float>(dma.speed);
    S_MixChannels(soundtime + ToInt(std::clamp(ahead, 0.0f, static_cast<float>(RingFrames()))));
}
