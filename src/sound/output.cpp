// The effects device and its ring.
#include "sound/output.h"

#include "sound/sound.h"
#include "system/audio.h"

#include <algorithm>
#include <atomic>

namespace {

// Feeds the effects device from a ring of floats that S_WriteOutputRing fills ahead of time.
// SNDDMA_Refill copies the block at `samplepos` into each buffer the device has finished, then
// moves on. Nothing else advances that position, so after SNDDMA_InitSimulated it stays at 0. Ring
// and device are touched only under `audio_mutex`.
std::unique_ptr<WaveOutStream> device;
// Atomic, so that a request can be made without waiting for `audio_mutex`. The next finished
// buffer consumes it, and is itself already silent.
std::atomic<bool> sfx_ring_clear = false;

} // namespace

bool SNDDMA_Init()
{
    const std::lock_guard lock(audio_mutex);
    dma = {.speed = 44100, .submission_chunk = 8192, .samples = 65536};
    dma.buffer.resize(dma.samples);
    device = WaveOutStream::Open({dma.speed, DmaBuffer::channels, dma.submission_chunk});
    return device != nullptr;
}

void SNDDMA_InitSimulated()
{
    const std::lock_guard lock(audio_mutex);
    dma = {.speed = 22050, .submission_chunk = 1, .samples = 32768};
    dma.buffer.resize(dma.samples);
}

void SNDDMA_Shutdown()
{
    const std::lock_guard lock(audio_mutex);
    device.reset();
    dma = {};
}

void SNDDMA_Refill()
{
    const std::lock_guard lock(audio_mutex);
    while (device) {
        const std::span<float> block = device->FinishedBuffer();
        if (block.empty())
            break;
        if (sfx_ring_clear.exchange(false))
            std::ranges::fill(dma.buffer, 0.0f);

        std::copy_n(&dma.buffer[dma.samplepos], block.size(), block.begin());
        // 65536 floats hold exactly 8 blocks of 8192, so no block straddles the ring's end.
        dma.samplepos = (dma.samplepos + dma.submission_chunk) % dma.samples;
        if (!device->Queue())
            device.reset(); // the game goes on in silence
    }
}

int SNDDMA_Position()
{
    const std::lock_guard lock(audio_mutex);
    return dma.samplepos;
}

void SNDDMA_ClearRing()
{
    const std::lock_guard lock(audio_mutex);
    std::ranges::fill(dma.buffer, 0.0f);
}

void S_RequestRingClear()
{
    sfx_ring_clear = true;
}

void S_WriteOutputRing(int frame, std::span<const float> samples, float gain)
{
    const std::lock_guard lock(audio_mutex);
    // The mask below wraps because the size is a power of two: frame 32768 gives index 65536,
    // which lands on 0.
    size_t index = static_cast<size_t>(frame) * DmaBuffer::channels;
    for (const float sample : samples)
        dma.buffer[index++ & (dma.samples - 1)] = sample * gain;
}
