// The simulated clock, the recording of the devices, and measurements of samples.
#include "sound/recorder.h"

#include "core/clock.h"
#include "core/command.h"
#include "core/console.h"
#include "scene/scene.h"
#include "sound/music.h"
#include "sound/output.h"
#include "sound/sound.h"
#include "system/posix/audio_sink.h"
#include "system/system.h"

#include <algorithm>

// Drives both devices from a clock that moves only when Run or a test advances it, so results do
// not depend on the machine's speed. Start installs a sink that sorts samples into left, right and
// music, then brings up effects and music. The functions at the end measure those recordings.
double Sys_Seconds()
{
    return realtime;
}

void SoundTest::Start(std::vector<std::string> options)
{
    constexpr int EFFECTS_BUFFER = 8192;
    audio_sink = [this](const AudioFormat& format, std::span<const float> samples) {
        // The two devices share one sink and are told apart by buffer size alone.
        const bool effects = format.buffer_samples == EFFECTS_BUFFER;
        for (size_t i = 0; i < samples.size(); i += format.channels) {
            (effects ? left : music).push_back(samples[i]);
            if (effects)
                right.push_back(samples[i + 1]);
        }
        return device_works;
    };
    dir.Mount(std::move(options));
    Cvar_RegisterVariable(developer);
    cl.viewentity = 1;
    S_Startup();
    CDAudio_Init();
    Run(0.05);
}

void SoundTest::Run(double seconds)
{
    host_frametime = 1.0 / 72;
    // Time is rounded up to whole frames: 0.05 seconds is 3.6 frames, so four run. The refills
    // come before the updates, as the tests of pausing rely on.
    for (const double end = realtime + seconds; realtime < end; realtime += host_frametime) {
        SNDDMA_Refill();
        CDAudio_Refill();
        S_Update({}, {0, -1, 0});
        CDAudio_Update();
    }
}

std::string SoundTest::Type(std::string_view line)
{
    Cbuf_AddText(line);
    return OutputOf(Cbuf_Execute);
}

void SoundTest::Shell(const std::string& command) const
{
    const std::string line = "cd " + dir.Path() + "/kx1 && mkdir -p sound music && " + command;
    ASSERT_EQ(std::system(line.c_str()), 0) << line;
}

std::span<const float> Sounding(std::span<const float> samples)
{
    // Only exact zeros are cut, and only at the ends. The result is a view, so it must not be used
    // after the next Record.
    while (!samples.empty() && samples.front() == 0)
        samples = samples.subspan(1);
    while (!samples.empty() && samples.back() == 0)
        samples = samples.first(samples.size() - 1);
    return samples;
}

float Peak(std::span<const float> samples)
{
    float peak = 0;
    for (const float sample : samples)
        peak = std::max(peak, std::abs(sample));
    return peak;
}

float Frequency(std::span<const float> samples, int rate)
{
    int rises = 0;
    for (size_t i = 1; i < samples.size(); ++i)
        rises += samples[i - 1] < 0 && samples[i] >= 0;
    // A period that starts out of silence has no negative sample before it and is not counted. The
    // 220 periods of a half-second 440 Hz tone give 219 rises, or 438 Hz.
    return static_cast<float>(rises) * static_cast<float>(rate) /
           static_cast<float>(samples.size());
}

float LargestStep(std::span<const float> samples)
{
    float step = 0;
    for (size_t i = 1; i < samples.size(); ++i)
        step = std::max(step, std::abs(samples[i] - samples[i - 1]));
    return step;
}
