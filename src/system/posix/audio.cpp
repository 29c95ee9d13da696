// A sound device that plays nothing, but takes as long over each buffer as a real one.
#include "system/audio.h"

#include "system/posix/audio_sink.h"
#include "system/system.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

// Keeps time in place of hardware: each buffer is given the moment at which it would have been
// played, on a clock that stands still during a pause. Open queues both buffers as silence. From
// then on the caller fills what FinishedBuffer returns and calls Queue, which passes the turn to
// the other buffer.
struct WaveOutStream::Device {
    struct Buffer {
        std::vector<float> samples;
        double ends_at = 0;
    };

    AudioFormat format;
    std::array<Buffer, 2> buffers;
    int turn = 0;
    double origin = Sys_Seconds();
    std::optional<double> paused_at;

    // Seconds of playing so far.
    double Now() const { return paused_at.value_or(Sys_Seconds() - origin); }
};

WaveOutStream::WaveOutStream(const AudioFormat& format) : device_(new Device{format})
{
    for (Device::Buffer& buffer : device_->buffers)
        buffer.samples.resize(format.buffer_samples);
}

WaveOutStream::~WaveOutStream() = default;

std::unique_ptr<WaveOutStream> WaveOutStream::Open(const AudioFormat& format)
{
    std::unique_ptr<WaveOutStream> stream(new WaveOutStream(format));
    if (!stream->Queue() || !stream->Queue())
        return nullptr;
    return stream;
}

std::span<float> WaveOutStream::FinishedBuffer()
{
    Device::Buffer& buffer = device_->buffers[device_->turn];
    return buffer.ends_at <= device_->Now() ? buffer.samples : std::span<float>{};
}

bool WaveOutStream::Queue()
{
    const AudioFormat& format = device_->format;
    Device::Buffer& buffer = device_->buffers[device_->turn];
    device_->turn ^= 1;

    // The turn has already passed, so this is the other buffer's end, or now if that is over. At
    // 44100 frames a second, 8192 stereo floats last about 0.093 seconds.
    const double starts_at = std::max(device_->Now(), device_->buffers[device_->turn].ends_at);
    buffer.ends_at =
        starts_at + static_cast<double>(format.buffer_samples) / format.channels / format.rate;
    return !audio_sink || audio_sink(format, buffer.samples);
}

bool WaveOutStream::Drained() const
{
    // The buffer not on turn was queued last, so once it has ended both have.
    return device_->buffers[device_->turn ^ 1].ends_at <= device_->Now();
}

int WaveOutStream::SetPaused(bool paused)
{
    const double now = device_->Now();
    // Shifts the origin so that the clock goes on from where it stopped: paused at 5 seconds, it
    // resumes at 5, however long the pause.
    device_->origin = Sys_Seconds() - now;
    device_->paused_at = paused ? std::optional(now) : std::nullopt;
    return 0;
}
