// The music: a slow boat song in D minor for music box, harp and harmonium, over distant surf.
#include "sample_game/audio/synth.h"
#include "sample_game/audio/vorbis.h"
#include "sample_game/sample_game.h"

#include <array>

namespace sample::audio {
namespace {

constexpr int BEATS = 6;
constexpr double BEAT_SECONDS = 0.36;
// 6 beats of 0.36 s make 2.16 s, so the sixteen bars of SCORE last 34.56 s.
constexpr double BAR_SECONDS = BEATS * BEAT_SECONDS;

struct Chord {
    int root;
    int third; // semitones above the root
};

// Roots are note numbers as Frequency takes them, so 50 is the D below middle C.
constexpr Chord D_MINOR{50, 3}, B_FLAT{46, 4}, F_MAJOR{53, 4}, C_MAJOR{48, 4}, G_MINOR{43, 3},
    A_MINOR{45, 3};

// Notes of the tune; the underscore lets the last one ring on.
enum Note {
    // No real note is 0, which lets PlayBar test for a beat without a new note.
    _ = 0,
    A4 = 69,
    Bb4 = 70,
    C5 = 72,
    D5 = 74,
    E5 = 76,
    F5 = 77,
    G5 = 79,
    A5 = 81,
    Bb5 = 82
};

struct Bar {
    Chord chord;
    std::array<Note, BEATS> tune;
};

constexpr Bar SCORE[] = {
    {D_MINOR, {A4, _, _, D5, _, E5}},   {B_FLAT, {F5, _, _, D5, _, _}},
    {F_MAJOR, {C5, _, F5, A5, _, G5}},  {C_MAJOR, {E5, _, _, _, _, _}},
    {D_MINOR, {A4, _, _, D5, _, E5}},   {B_FLAT, {F5, _, G5, A5, _, _}},
    {G_MINOR, {G5, _, F5, D5, _, _}},   {A_MINOR, {E5, _, _, _, _, _}},
    {B_FLAT, {D5, F5, A5, Bb5, _, _}},  {F_MAJOR, {A5, _, _, F5, _, _}},
    {G_MINOR, {G5, _, A5, Bb5, _, G5}}, {D_MINOR, {A5, _, _, _, _, _}},
    {B_FLAT, {F5, _, G5, F5, _, D5}},   {F_MAJOR, {C5, _, _, A4, _, _}},
    {G_MINOR, {Bb4, _, D5, G5, _, _}},  {A_MINOR, {E5, _, _, C5, _, _}},
};

struct Stereo {
    Sound left;
    Sound right;

    // `pan` runs from -1 on the left to 1.
    void Add(const Sound& sound, float gain, float pan, double start)
    {
        // The two gains add up to `gain`: a pan of -0.5 gives three quarters to the left and one
        // quarter to the right.
        left.Add(sound, gain * (1 - pan) / 2, start);
        right.Add(sound, gain * (1 + pan) / 2, start);
    }
};

void PlayBar(Stereo& mix, const Bar& bar, double start)
{
    const auto [root, third] = bar.chord;
    // Semitones above the root, up to the fifth of the next octave and back a step. D minor gives
    // the notes 50, 57, 62, 65, 69, 65.
    const int arpeggio[BEATS] = {0, 7, 12, 12 + third, 19, 12 + third};
    for (int beat = 0; beat < BEATS; beat++) {
        const double time = start + beat * BEAT_SECONDS;
        // Beats 0 and 3 are the strong ones, which splits the bar into two groups of three.
        const float stress = beat % 3 == 0 ? 1 : 0.72f;
        mix.Add(Pluck(Frequency(root + arpeggio[beat]), 2.6f), 0.26f * stress,
                -0.55f + 0.12f * beat, time);
        if (bar.tune[beat] != _)
            mix.Add(Bell(Frequency(bar.tune[beat]), 3.2f), 0.42f * stress, 0.25f, time);
    }
    mix.Add(Pluck(Frequency(root - 12), 4).Decay(0.03f), 0.36f, 0, start);

    float pan = -0.7f;
    for (const int interval : {7, 12, 12 + third}) {
        const float frequency = Frequency(root + interval);
        // Each held note outlasts its bar by a quarter, so its fade overlaps the rise of the next
        // chord. The three notes sit at pans -0.7, 0 and 0.7.
        mix.Add(Tone(1.25 * BAR_SECONDS, frequency, frequency, 0.7f).Flutter(4.5f, 0.15f).Swell(),
                0.04f, pan, start);
        pan += 0.7f;
    }
}

} // namespace

Bytes MusicTrack()
{
    Stereo mix;
    for (int bar = 0; bar < std::ssize(SCORE); bar++) {
        PlayBar(mix, SCORE[bar], bar * BAR_SECONDS);
        // A wave starts in bars 2, 6, 10 and 14, on alternate sides. The start frequency changes
        // with the bar, which also gives Hiss another seed and so other noise. The last wave runs
        // to the end of bar 16, past the score, and Loop folds that part back.
        if (bar % 4 == 2)
            mix.Add(Hiss(3 * BAR_SECONDS, 1100 + 20.0f * bar, 300, 0.8f).Swell().Swell(), 0.06f,
                    bar % 8 == 2 ? -0.5f : 0.5f, bar * BAR_SECONDS);
    }

    // Each ear has a room of its own, which makes the echoes wide.
    constexpr double LENGTH = std::size(SCORE) * BAR_SECONDS;
    // The order matters: the echoes must exist before Loop can fold their tail onto the start, and
    // folding raises levels, so Normalize comes last. Loop also leaves both ears equally long, as
    // WriteVorbis requires.
    mix.left.Reverberate(0.35f, 2.8f, 1.5f).Loop(LENGTH).Normalize(0.4f);
    mix.right.Reverberate(0.35f, 2.8f, 1.63f).Loop(LENGTH).Normalize(0.4f);
    return WriteVorbis({mix.left.samples, mix.right.samples}, SAMPLE_RATE);
}

} // namespace sample::audio
