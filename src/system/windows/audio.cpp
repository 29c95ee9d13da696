// The waveOut device.
#include "system/audio.h"

#include "system/windows/win32.h"

#include <array>
#include <atomic>
#include <mmreg.h>
#include <mmsystem.h>
#include <vector>

// Plays float samples through waveOut with two buffers that take turns. Open queues both as
// silence; from then on FinishedBuffer gives out the buffer whose turn it is, once the driver is
// done with it, and Queue sends that buffer off and passes the turn to the other. The driver's
// WHDR_DONE flag is polled and is the only sign of who holds a buffer. The headers point into the
// sample vectors, so those must keep their size while the device is open.
struct WaveOutStream::Device {
    struct Buffer {
        std::vector<float> samples;
        WAVEHDR header{};

        // The driver sets the flag from a thread of its own.
        bool Finished() const
        {
            // The volatile read fetches the flag afresh on each call, and the fence keeps later
            // accesses to the samples from moving ahead of it.
            const DWORD flags = static_cast<const volatile DWORD&>(header.dwFlags);
            std::atomic_thread_fence(std::memory_order_acquire);
            return flags & WHDR_DONE;
        }
    };

    HWAVEOUT handle = nullptr;
    std::array<Buffer, 2> buffers;
    int turn = 0;
};

WaveOutStream::WaveOutStream(const AudioFormat& format) : device_(std::make_unique<Device>())
{
    for (Device::Buffer& buffer : device_->buffers) {
        // resize fills with zeros, so the first round is silent.
        buffer.samples.resize(format.buffer_samples);
        buffer.header.lpData = reinterpret_cast<char*>(buffer.samples.data());
        buffer.header.dwBufferLength = format.buffer_samples * sizeof(float);
    }
}

WaveOutStream::~WaveOutStream()
{
    if (!device_->handle)
        return;
    // The reset makes the driver give back both buffers; one still queued could not be unprepared,
    // and the device would not close.
    waveOutReset(device_->handle);
    for (Device::Buffer& buffer : device_->buffers)
        waveOutUnprepareHeader(device_->handle, &buffer.header, sizeof(WAVEHDR));
    waveOutClose(device_->handle);
}

std::unique_ptr<WaveOutStream> WaveOutStream::Open(const AudioFormat& format)
{
    // A frame holds one sample for each channel: stereo takes 2 * 4 = 8 bytes, which at 48000
    // frames a second makes 384000 bytes a second.
    const auto frame_size = static_cast<WORD>(format.channels * sizeof(float));
    const WAVEFORMATEX wave_format{
        .wFormatTag = WAVE_FORMAT_IEEE_FLOAT,
        .nChannels = static_cast<WORD>(format.channels),
        .nSamplesPerSec = static_cast<DWORD>(format.rate),
        .nAvgBytesPerSec = static_cast<DWORD>(format.rate) * frame_size,
        .nBlockAlign = frame_size,
        .wBitsPerSample = 32,
    };

    std::unique_ptr<WaveOutStream> stream(new WaveOutStream(format));
    HWAVEOUT handle = nullptr;
    if (waveOutOpen(&handle, WAVE_MAPPER, &wave_format, reinterpret_cast<DWORD_PTR>(main_window), 0,
                    CALLBACK_WINDOW) != MMSYSERR_NOERROR)
        return nullptr;
    // From here on the destructor closes the device, on the early return below as well.
    stream->device_->handle = handle;

    for (Device::Buffer& buffer : stream->device_->buffers) {
        // Queue follows `turn`, which starts at 0 and so keeps step with this loop. After both it
        // is 0 again, the buffer that finishes first.
        if (waveOutPrepareHeader(handle, &buffer.header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR ||
            !stream->Queue())
            return nullptr;
    }
    return stream;
}

std::span<float> WaveOutStream::FinishedBuffer()
{
    Device::Buffer& buffer = device_->buffers[device_->turn];
    return buffer.Finished() ? buffer.samples : std::span<float>{};
}

bool WaveOutStream::Queue()
{
    WAVEHDR& header = device_->buffers[device_->turn].header;
    device_->turn ^= 1;
    // A flag left from the last round would make the buffer look finished while it plays. The
    // other flags, such as the one for a prepared header, must stay.
    header.dwFlags &= ~WHDR_DONE;
    return waveOutWrite(device_->handle, &header, sizeof(WAVEHDR)) == MMSYSERR_NOERROR;
}

bool WaveOutStream::Drained() const
{
    // The other buffer is the one queued last, and buffers play in order, so when it is finished
    // both are.
    return device_->buffers[device_->turn ^ 1].Finished();
}

int WaveOutStream::SetPaused(bool paused)
{
    return static_cast<int>(paused ? waveOutPause(device_->handle)
                                   : waveOutRestart(device_->handle));
}
