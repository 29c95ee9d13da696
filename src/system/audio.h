// A sound device that plays interleaved 32-bit floats from two buffers in turn.
#pragma once

#include <memory>
#include <span>

struct AudioFormat {
    int rate = 0;
    int channels = 0;
    int buffer_samples = 0; // floats in each buffer; a multiple of `channels`
};

// Not thread-safe. On Windows the main window gets MM_WOM_DONE for each finished buffer; that is
// only a cue to ask the open streams, so a message that outlives its stream does no harm.
class WaveOutStream {
public:
    // With both buffers queued, full of silence. Null when the device refuses.
    static std::unique_ptr<WaveOutStream> Open(const AudioFormat& format);
    ~WaveOutStream();

    // The buffer whose turn it is, once the device has played it; until then, empty.
    std::span<float> FinishedBuffer();

    // Queues that buffer behind the other one. False when the device has failed.
    [[nodiscard]] bool Queue();

    // Whether both buffers have been played.
    bool Drained() const;

    // Returns 0, or the system's error code.
    int SetPaused(bool paused);

private:
    struct Device;
    explicit WaveOutStream(const AudioFormat& format);

    std::unique_ptr<Device> device_;
};
