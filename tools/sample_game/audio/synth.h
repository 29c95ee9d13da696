// A small synthesiser. Sounds are built as: Bell(440, 1).Add(Hiss(0.1f, 3000, 800).Decay(), 0.5f).
// Times are in seconds and frequencies in hertz.
#pragma once

#include <vector>

namespace sample::audio {

constexpr int SAMPLE_RATE = 44100;

struct Sound {
    std::vector<float> samples;

    // Mixes `other` in from a moment on, growing as needed.
    Sound& Add(const Sound& other, float gain = 1, double start = 0);

    // Each shapes the whole sound, so that it begins and ends in silence.
    Sound& Decay(float attack = 0.002f);
    Sound& Swell();

    Sound& Flutter(float rate, float depth);
    Sound& Overdrive(float gain);

    // Adds a stone room's echoes, which take `length` to die away. `size` stretches the room.
    Sound& Reverberate(float wetness, float length, float size = 1);

    // Folds whatever lasts beyond `length` back onto the start, so that it repeats without a seam.
    Sound& Loop(double length);

    Sound& Normalize(float peak);
};

// A pitch that glides. `edge` is 0 for a pure tone and about 3 for a reedy one.
Sound Tone(float length, float from, float to, float edge = 0);

// A band of noise whose centre glides; the higher `sharpness`, the narrower the band.
Sound Hiss(float length, float from, float to, float sharpness = 1);

// Struck things.
Sound Bell(float frequency, float length);
Sound Clank(float frequency, float length);
Sound Pluck(float frequency, float length);

// Of a note in semitones, where 69 is the A of 440 Hz.
float Frequency(int note);

} // namespace sample::audio
