// The ring that the mixer paints ahead into, and from which the effects device takes its blocks.
#pragma once

#include <mutex>
#include <span>
#include <vector>

// Guards both devices, the music's decoder, and the ring's samples and position. Nothing may print
// while it is held, since a print can redraw the screen and run the mixer.
inline std::mutex audio_mutex;

struct DmaBuffer {
    static constexpr int channels = 2;
    static constexpr int samplebits = 32;

    int speed = 0;            // frames per second
    int submission_chunk = 0; // floats in one of the device's blocks
    int samples = 0;          // floats in the ring, a power of two
    int samplepos = 0;        // where the device's next block begins
    std::vector<float> buffer;
};

inline DmaBuffer dma;

// Create the ring: with the device behind it, which may refuse, or with nothing that advances it.
[[nodiscard]] bool SNDDMA_Init();
void SNDDMA_InitSimulated();
void SNDDMA_Shutdown();

// The window thread, whenever a device may have finished a buffer.
void SNDDMA_Refill();

int SNDDMA_Position();
void SNDDMA_ClearRing();

// Writes the samples, scaled, at the place of the given frame of sound time.
void S_WriteOutputRing(int frame, std::span<const float> samples, float gain);
