// Turns a WAV file into a sound: checks its form, and resamples it to the output's rate.
#include "sound/decode.h"

#include "core/console.h"
#include "core/error.h"
#include "core/math.h"
#include "sound/output.h"
#include "sound/wav.h"

#include <algorithm>

Cvar loadas8bit{"loadas8bit", "0"};

namespace {

// Below this a small file would resample into an enormous sound.
constexpr uint32_t LOWEST_RATE = 1000;
constexpr float LONGEST_SOUND = 1 << 29; // frames; keeps every sound time within 32 bits

// On the scale of 16 bits. Beyond either end it repeats the sample there.
float SourceSample(const WavInfo& wav, int64_t index)
{
    index = std::clamp<int64_t>(index, 0, wav.samples - 1);
    if (wav.width == 1)
        return static_cast<float>((wav.data[index] - 128) * 256);
    return static_cast<int16_t>(wav.data[index * 2] | wav.data[index * 2 + 1] << 8);
}

// Catmull-Rom, at a position with 8 bits of fraction.
float Interpolate(const WavInfo& wav, int64_t position)
{
    const int64_t index = position >> 8;
    const float t = static_cast<float>(position & 255) / 256;
    const float pm = SourceSample(wav, index - 1);
    const float p0 = SourceSample(wav, index);
    const float p1 = SourceSample(wav, index + 1);
    const float p2 = SourceSample(wav, index + 2);

    const float a = 1.5f * p0 - 0.5f * pm - 1.5f * p1 + 0.5f * p2;
    const float b = pm - 2.5f * p0 + 2 * p1 - 0.5f * p2;
    const float c = 0.5f * p1 - 0.5f * pm;
    return a * t * t * t + b * t * t + c * t + p0;
}

SoundCache S_ResampleSound(const WavInfo& wav)
{
    Require(wav.rate >= LOWEST_RATE, "its sample rate is too low");
    const float step = static_cast<float>(wav.rate) / static_cast<float>(dma.speed);
    const float length = static_cast<float>(wav.samples) / step;
    Require(length < LONGEST_SOUND, "it is too long");

    SoundCache cache{.data = std::vector<float>(ToInt(length)),
                     .width = loadas8bit.value != 0 ? 1 : wav.width};
    if (wav.loop_start != NOT_LOOPED) {
        Require(wav.loop_start >= 0 && wav.loop_start < wav.samples && !cache.data.empty(),
                "its loop starts outside the sound");
        cache.loop_start =
            std::min(ToInt(static_cast<float>(wav.loop_start) / step), cache.Length() - 1);
    }

    const int64_t fixed_step = ToInt(step * 256);
    for (int i = 0; i < cache.Length(); ++i)
        cache.data[i] = Interpolate(wav, i * fixed_step) / 32768;
    return cache;
}

} // namespace

std::optional<SoundCache> S_DecodeSound(const std::string& name, ByteSpan file)
{
    const auto wav = WAV_GetInfo(name, file);
    if (!wav)
        return std::nullopt;
    Require(wav->channels > 0, "it has no channels");

    if (wav->channels > 1)
        Con_Printf("%s is a stereo sample\n", name.c_str());
    else if (wav->width != 1 && wav->width != 2)
        Con_Printf("%s is not either 8-bit or 16-bit\n", name.c_str());
    else
        return S_ResampleSound(*wav);
    return std::nullopt;
}
