// Oscillators, filters and envelopes.
#include "sample_game/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>

namespace sample::audio {
namespace {

constexpr double PI = std::numbers::pi;
constexpr double RADIANS_PER_HERTZ = 2 * PI / SAMPLE_RATE; // in one sample
constexpr double SILENT = 0.001;                           // 60 dB down

size_t Count(double seconds)
{
    // The result is unsigned, so `seconds` must not be negative.
    return std::llround(seconds * SAMPLE_RATE);
}

Sound Silence(double length)
{
    return {std::vector<float>(Count(length))};
}

// The factor for each of `steps` that together multiply by `ratio`.
double PerStep(double ratio, double steps)
{
    // PerStep(0.001, 44100) is about 0.99984, which leaves a thousandth after one second of
    // samples.
    return std::pow(ratio, 1 / steps);
}

// A state-variable filter, which stays stable while its centre moves. `g` is the tangent of half
// the angle through which the centre frequency turns in one sample.
struct BandPass {
    double band_state = 0;
    double low_state = 0;

    double Pass(double input, double g, double sharpness)
    {
        // The output depends on itself through the feedback, and this division solves for it
        // directly instead of using the previous sample's value. The two lines below then advance
        // both states, so samples must pass in order and each signal needs a filter of its own.
        const double band = (band_state + g * (input - low_state)) / (1 + g * (g + 1 / sharpness));
        band_state = 2 * band - band_state;
        low_state += 2 * g * band;
        return band;
    }
};

struct Partial {
    double ratio;
    double level;
};

// The higher a partial, the sooner it dies.
Sound Strike(float frequency, float length, std::initializer_list<Partial> partials)
{
    // About 0.9 ms, enough to soften the click of a sudden start.
    constexpr double ATTACK_SAMPLES = 40;
    Sound sound = Silence(length);
    for (const auto& [ratio, level] : partials) {
        // A partial above half the sample rate would fold back as a false lower pitch. A Clank at
        // 4000 Hz loses its 5.92 partial, which would lie at 23680 Hz.
        if (frequency * ratio > SAMPLE_RATE / 2.0)
            continue;
        // In samples: the partial at ratio 1 fades to SILENT just at the end, and one at ratio 4
        // in half that time.
        const double life = sound.samples.size() / std::sqrt(ratio);
        // One complex multiplication per sample both turns the phasor and shrinks it. It starts on
        // the real axis, so the imaginary part that is heard begins at 0.
        const auto step = std::polar(PerStep(SILENT, life), frequency * ratio * RADIANS_PER_HERTZ);
        std::complex<double> phasor = level;
        for (size_t i = 0; i < sound.samples.size(); i++, phasor *= step)
            sound.samples[i] += phasor.imag() * std::min(i / ATTACK_SAMPLES, 1.0);
    }
    return sound;
}

} // namespace

Sound& Sound::Add(const Sound& other, float gain, double start)
{
    const size_t offset = Count(start);
    // Grows but never cuts: half a second added at 0.8 s to a sound of 1 s makes 1.3 s, while a
    // shorter one leaves the length alone.
    samples.resize(std::max(samples.size(), offset + other.samples.size()));
    for (size_t i = 0; i < other.samples.size(); i++)
        samples[offset + i] += gain * other.samples[i];
    return *this;
}

Sound& Sound::Decay(float attack)
{
    for (size_t i = 0; i < samples.size(); i++) {
        // The cube falls fast and then trails off: halfway through, an eighth of the level is
        // left.
        const float left = 1 - static_cast<float>(i) / samples.size();
        samples[i] *= left * left * left * std::min(i / (attack * SAMPLE_RATE), 1.0f);
    }
    return *this;
}

Sound& Sound::Swell()
{
    for (size_t i = 0; i < samples.size(); i++)
        samples[i] *= std::sin(PI * i / samples.size());
    return *this;
}

Sound& Sound::Flutter(float rate, float depth)
{
    for (size_t i = 0; i < samples.size(); i++)
        samples[i] *= 1 - depth * (1 - std::cos(i * RADIANS_PER_HERTZ * rate)) / 2;
    return *this;
}

Sound& Sound::Overdrive(float gain)
{
    // Loud samples bend towards 1 or -1 and never pass them, while quiet ones are just multiplied
    // by about `gain`.
    for (float& sample : samples)
        sample = std::tanh(gain * sample);
    return *this;
}

Sound& Sound::Reverberate(float wetness, float length, float size)
{
    constexpr float DAMPING = 0.4f;
    // Room for the tail is added first, as silence, so that the loops below can keep ringing after
    // the input ends.
    const size_t total = samples.size() + Count(length);
    samples.resize(total);

    // Sound bounces between pairs of walls, and loses some treble each time.
    Sound wet{std::vector<float>(total)};
    for (const double spacing : {0.0311, 0.0367, 0.0419, 0.0473, 0.0539, 0.0613}) {
        // A ring buffer: the slot for i still holds what was written one line length ago, which is
        // the delay. `size` must leave each line at least one sample long.
        std::vector<float> line(Count(spacing * size));
        // The loss per trip that reaches SILENT after `length`. With a length of 2.8 and a size of
        // 1.5, the shortest line makes about 60 trips, each keeping 0.89.
        const float feedback = PerStep(SILENT, length / (spacing * size));
        float dulled = 0;
        for (size_t i = 0; i < total; i++) {
            float& slot = line[i % line.size()];
            // Mixes 0.6 of the delayed sample with 0.4 of the last result, a simple low-pass. The
            // slot must be read here, before the new input overwrites it.
            dulled = std::lerp(slot, dulled, DAMPING);
            wet.samples[i] += dulled / 4;
            slot = samples[i] + dulled * feedback;
        }
    }
    // All-pass filters smear the single echoes.
    for (const double delay : {0.0103, 0.0037}) {
        std::vector<float> line(Count(delay * size));
        for (size_t i = 0; i < total; i++) {
            float& slot = line[i % line.size()];
            // The same 0.6 feeds back here and forward with the opposite sign below, which spreads
            // echoes in time but leaves all pitches equally loud.
            const float fed = wet.samples[i] + 0.6f * slot;
            wet.samples[i] = slot - 0.6f * fed;
            slot = fed;
        }
    }
    // The dry sound keeps its full level, so the peak may rise.
    return Add(wet, wetness);
}

Sound& Sound::Loop(double length)
{
    const size_t count = Count(length);
    // The modulo wraps a tail longer than the loop as often as needed. A sound shorter than
    // `length` is filled up with silence instead.
    for (size_t i = count; i < samples.size(); i++)
        samples[i % count] += samples[i];
    samples.resize(count);
    return *this;
}

Sound& Sound::Normalize(float peak)
{
    // Needs at least one sample that is not 0, as the gain divides by the larger extreme. Extremes
    // of -0.5 and 0.25 with a peak of 0.4 give a gain of 0.8.
    const auto [lowest, highest] = std::ranges::minmax(samples);
    const float gain = peak / std::max(-lowest, highest);
    for (float& sample : samples)
        sample *= gain;
    return *this;
}

Sound Tone(float length, float from, float to, float edge)
{
    Sound sound = Silence(length);
    // A constant factor per sample makes the glide even in semitones; both frequencies must be
    // above 0.
    const double glide = PerStep(to / from, sound.samples.size());
    double phase = 0, frequency = from;
    for (float& sample : sound.samples) {
        // Bending the phase by its own sine adds overtones. Summing the phase step by step keeps
        // the wave unbroken while the frequency moves.
        sample = std::sin(phase + edge * std::sin(phase));
        phase += frequency * RADIANS_PER_HERTZ;
        frequency *= glide;
    }
    return sound;
}

// White noise through two filters; one alone leaves a hiss above a low band.
Sound Hiss(float length, float from, float to, float sharpness)
{
    Sound sound = Silence(length);
    // The seed comes from the arguments, so every run makes the same noise, and equal frequencies
    // and lengths repeat it.
    std::minstd_rand generator(std::lround(from * 7 + to) + sound.samples.size());
    const double glide = PerStep(to / from, sound.samples.size());
    double frequency = from;
    BandPass first, second;
    for (float& sample : sound.samples) {
        const double noise = 2.0 * generator() / std::minstd_rand::max() - 1;
        const double g = std::tan(frequency * RADIANS_PER_HERTZ / 2);
        const double band = second.Pass(first.Pass(noise, g, sharpness), g, 0.7);
        sample = band / std::sqrt(g); // a low band holds less of the noise
        frequency *= glide;
    }
    // Filtering changes the level unpredictably, so the peak is set to 1 and a caller's gain means
    // the same for any band.
    return sound.Normalize(1);
}

Sound Bell(float frequency, float length)
{
    return Strike(frequency, length,
                  {{1, 0.7}, {2, 0.16}, {3.01, 0.07}, {4.17, 0.06}, {6.8, 0.02}});
}

Sound Clank(float frequency, float length)
{
    // Ratios far from whole numbers sound like metal, whereas Pluck's whole ones sound like a
    // string. The 20 ms burst of noise is the blow itself.
    return Strike(frequency, length,
                  {{1, 0.3}, {1.47, 0.25}, {2.09, 0.25}, {2.83, 0.2}, {4.31, 0.15}, {5.92, 0.1}})
        .Add(Hiss(0.02f, 4000, 2000).Decay(0.0003f), 0.5f);
}

Sound Pluck(float frequency, float length)
{
    return Strike(frequency, length, {{1, 0.6}, {2, 0.28}, {3, 0.12}, {4, 0.05}, {5, 0.03}});
}

float Frequency(int note)
{
    // Twelve semitones double the frequency: 81 gives 880 Hz and 57 gives 220.
    return 440 * std::exp2((note - 69) / 12.0f);
}

} // namespace sample::audio
