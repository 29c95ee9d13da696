// Every sound effect: those that the engine plays by name, and the game's own.
#include "formats/wav.h"
#include "sample_game/audio/synth.h"
#include "sample_game/sample_game.h"

#include <cmath>

namespace sample::audio {
namespace {

// An even scatter over 0 to 1, for the `index`th of several things.
float Scatter(int index, float stride = 0.618f)
{
    // The fractional part of a steady stride: indices 0, 1 and 2 give about 0.618, 0.236 and
    // 0.854, so neighbours land far apart. Nothing is random, and each run builds the same sounds.
    return std::fmod((index + 1) * stride, 1.0f);
}

Sound Thud(float length, float frequency)
{
    // The pitch falls to a third of where it began: a frequency of 65 glides from 130 to about 43
    // Hz. Decay comes last and so shapes tone and noise together.
    return Tone(length, 2 * frequency, frequency / 1.5f)
        .Add(Hiss(length, 6 * frequency, frequency), 0.7f)
        .Decay();
}

Sound Bubble(float frequency)
{
    // The pitch nearly doubles within 70 ms, and that quick rise is what makes a bubble.
    return Tone(0.07f, frequency, 1.9f * frequency).Decay(0.004f);
}

Sound Bubbles(int count, float length, float frequency)
{
    Sound sound;
    // Each bubble gets a slot of length / count and starts somewhere inside it, so the stream is
    // uneven without long gaps. Scattering by i * i keeps the moment from following the pitch,
    // which uses i. The last bubble may ring a little past `length`.
    for (int i = 0; i < count; i++)
        sound.Add(Bubble(frequency * (1 + 1.5f * Scatter(i))), 0.3f + Scatter(i, 0.271f),
                  length * (i + Scatter(i * i)) / count);
    return sound;
}

// A ratchet or a train of gears.
Sound Ticks(int count, float interval, float frequency, float slowing = 1)
{
    Sound sound;
    float time = 0;
    for (int i = 0; i < count; i++) {
        // Every second tick is lower and quieter, like the two halves of a tick-tock.
        sound.Add(Clank(frequency * (i % 2 ? 0.84f : 1), 0.07f), i % 2 ? 0.7f : 1, time);
        // The gap is multiplied by `slowing` after each tick, so a value below 1 speeds the ticks
        // up and one above 1 slows them down. With 0.07 and 0.85 the gaps run 0.07, 0.0595, 0.0506
        // and so on.
        time += interval * std::pow(slowing, static_cast<float>(i));
    }
    return sound;
}

Sound Chime(std::initializer_list<int> notes, float interval, float ring)
{
    Sound sound;
    int struck = 0;
    // The count rises after use, so the first note sounds at 0. Three notes at 0.07 start at 0,
    // 0.07 and 0.14 s, and each rings on over the next.
    for (const int note : notes)
        sound.Add(Bell(Frequency(note), ring), 1, interval * struck++);
    return sound;
}

Sound Splash(float length)
{
    // Flutter and Decay touch just the hiss, because the thud and the bubbles join later with
    // envelopes of their own.
    return Hiss(length, 3200, 700, 0.9f)
        .Flutter(23, 0.4f)
        .Decay(0.015f)
        .Add(Thud(0.15f, 110), 0.5f)
        .Add(Bubbles(12, length, 380), 0.2f, 0.05);
}

Sound Ricochet(float frequency)
{
    // The whine falls from 1.4 to 0.5 times the frequency, so 1700 goes from 2380 down to 850 Hz.
    return Clank(frequency, 0.1f)
        .Add(Tone(0.35f, 1.4f * frequency, 0.5f * frequency).Flutter(60, 0.6f).Decay(), 0.4f);
}

// A voice inside a helmet: a falling buzz, breath, and the ring of the brass.
Sound Grunt(float length, float from, float to)
{
    // A room size of 0.15 shrinks the echo spacings to about 5 to 9 ms, too short to hear as
    // echoes, so they colour the voice instead.
    return Tone(length, from, to, 3.2f)
        .Add(Hiss(length, 800, 450, 4), 0.6f)
        .Flutter(31, 0.3f)
        .Decay(0.02f)
        .Reverberate(0.5f, 0.12f, 0.15f);
}

// A bed of noise without a seam: swells that overlap by half keep a steady power.
Sound Bed(float length, int swells, float frequency, float wander, float sharpness)
{
    Sound sound;
    for (int i = 0; i < swells; i++) {
        // A swell ends at the frequency where the next one begins, so the centre wanders without
        // jumps.
        const float from = frequency * (1 + wander * Scatter(i));
        const float to = frequency * (1 + wander * Scatter(i + 1));
        // A swell starts every length / swells and lasts twice that. Bed(6, 6, ...) has 2-second
        // swells starting at 0 to 5 s, the last ending at 7 s. The sound is therefore longer than
        // `length`, and the caller must Loop it at that same `length` so that the last fade-out
        // meets the first fade-in.
        sound.Add(Hiss(2 * length / swells, from, to, sharpness).Swell(), 1, length * i / swells);
    }
    return sound;
}

struct SoundWriter {
    formats::Pack& pack;

    void Once(const std::string& name, float peak, Sound sound) const
    {
        // `sound` is this call's own copy, so Normalize may change it, and its samples outlive the
        // span that WriteWav reads.
        pack.Add("sound/" + name + ".wav",
                 formats::WriteWav(sound.Normalize(peak).samples, {.rate = SAMPLE_RATE}));
    }

    void Looped(const std::string& name, float peak, float length, Sound sound) const
    {
        // Folding the tail adds samples together and can raise the peak, so Normalize has to
        // follow Loop. The loop length keeps its default of 0, which makes the whole file repeat.
        pack.Add("sound/" + name + ".wav",
                 formats::WriteWav(sound.Loop(length).Normalize(peak).samples,
                                   {.rate = SAMPLE_RATE, .loop_start = 0}));
    }
};

void AddEngineSounds(const SoundWriter& write)
{
    write.Once("misc/menu1", 0.35f, Bell(Frequency(86), 0.12f).Add(Clank(1900, 0.03f), 0.4f));
    write.Once("misc/menu2", 0.45f, Chime({74, 81}, 0.07f, 0.6f));
    write.Once("misc/menu3", 0.35f, Ticks(2, 0.04f, 1300));
    write.Once("misc/talk", 0.4f, Chime({88, 84}, 0.08f, 0.35f));
    write.Once("misc/h2ohit1", 0.55f, Splash(0.45f));
    write.Once("demon/dland2", 0.7f, Thud(0.3f, 65).Add(Clank(210, 0.3f), 0.5f));
    write.Once("wizard/hit", 0.55f, Hiss(0.3f, 2600, 900, 3).Flutter(45, 0.7f).Decay());
    write.Once("hknight/hit", 0.6f, Hiss(0.3f, 4200, 1500, 2).Decay().Add(Thud(0.12f, 160), 0.7f));
    write.Once("weapons/tink1", 0.45f, Clank(2300, 0.16f));
    write.Once("weapons/ric1", 0.45f, Ricochet(1700));
    write.Once("weapons/ric2", 0.45f, Ricochet(2100));
    write.Once("weapons/ric3", 0.45f, Ricochet(2600));
    // Overdrive works on the finished mix, so the blast, thud and crack are squashed together; the
    // room is added afterwards and stays undistorted.
    write.Once("weapons/r_exp3", 0.9f,
               Hiss(1.2f, 420, 45, 1.2f)
                   .Decay()
                   .Add(Thud(0.6f, 50))
                   .Add(Hiss(0.25f, 2400, 400).Decay(), 0.6f)
                   .Overdrive(2.2f)
                   .Reverberate(0.25f, 0.7f));
    // The flutter of 0.5 Hz makes 3 whole cycles in 6 s, so it is in step with itself where the
    // loop closes. Keep rate times length a whole number when changing either.
    write.Looped("ambience/water1", 0.5f, 6,
                 Bed(6, 6, 350, 1.2f, 1.6f).Flutter(0.5f, 0.6f).Add(Bubbles(40, 6, 300), 0.2f));
    // Beds of 4 and 5 swells start together just at the loop point, which hides the repetition.
    // The flutter makes 2 whole cycles in 8 s.
    write.Looped("ambience/wind2", 0.45f, 8,
                 Bed(8, 4, 330, 1, 9).Add(Bed(8, 5, 130, 0.8f, 2), 0.7f).Flutter(0.25f, 0.45f));
}

void AddPlayerSounds(const SoundWriter& write)
{
    write.Once("player/jump", 0.35f,
               Hiss(0.18f, 700, 1700, 2).Decay(0.03f).Add(Thud(0.08f, 120), 0.6f));
    write.Once("player/land", 0.55f, Thud(0.18f, 80).Add(Clank(330, 0.14f), 0.35f, 0.015));
    write.Once("player/hurt", 0.65f, Grunt(0.3f, 165, 110).Add(Clank(420, 0.2f), 0.5f));
    // Three stages: the cry, escaping air from 0.2 s, and the body striking the floor at 0.45 s.
    write.Once("player/die", 0.75f,
               Grunt(0.9f, 150, 62)
                   .Add(Hiss(1.2f, 3500, 1500, 2).Decay(0.1f), 0.3f, 0.2)
                   .Add(Thud(0.3f, 65).Add(Clank(260, 0.7f)), 0.8f, 0.45));
    write.Once("player/splash", 0.65f, Splash(0.8f));

    // Overdrive comes before Decay because it evens out loud and quiet; the other way round it
    // would flatten the fade.
    write.Once("weapons/arc", 0.65f,
               Tone(0.3f, 1500, 170, 2.5f)
                   .Add(Tone(0.3f, 110, 90, 7), 0.6f)
                   .Add(Hiss(0.3f, 5000, 2200), 0.8f)
                   .Flutter(70, 0.6f)
                   .Overdrive(1.5f)
                   .Decay()
                   .Reverberate(0.2f, 0.3f));
    // The two ticks wait until 0.38 s, after the 0.25 s thud is over, and sound like a mechanism
    // resetting.
    write.Once("weapons/launch", 0.8f,
               Thud(0.25f, 85)
                   .Overdrive(2)
                   .Add(Hiss(0.6f, 1500, 350, 1.5f).Decay(0.03f), 0.8f)
                   .Add(Ticks(2, 0.09f, 800), 0.25f, 0.38));
    write.Once("weapons/empty", 0.35f, Ticks(2, 0.06f, 950));

    write.Once("pickups/health", 0.5f,
               Bubbles(4, 0.22f, 330).Add(Chime({77, 81, 84}, 0.06f, 0.6f), 0.8f, 0.1));
    write.Once("pickups/ammo", 0.5f,
               Ticks(3, 0.05f, 760).Add(Bell(Frequency(81), 0.4f), 0.8f, 0.12));
    write.Once("pickups/weapon", 0.6f,
               Clank(300, 0.3f)
                   .Add(Ticks(4, 0.05f, 700), 0.6f)
                   .Add(Chime({62, 69, 74, 78}, 0.07f, 1), 0.7f, 0.2));
}

void AddSentinelSounds(const SoundWriter& write)
{
    // The ticks quicken, the last coming at about 0.32 s, and the call enters at 0.25 s while they
    // still run. The inner Swell covers the call alone and leaves the ticks sharp.
    write.Once("sentinel/alert", 0.6f,
               Ticks(8, 0.07f, 1100, 0.85f)
                   .Add(Tone(0.45f, 620, 930, 0.8f)
                            .Add(Tone(0.45f, 740, 1110), 0.7f)
                            .Add(Hiss(0.45f, 1900, 2800, 5), 0.6f)
                            .Swell(),
                        0.45f, 0.25));
    write.Once(
        "sentinel/step", 0.35f,
        Clank(520, 0.13f).Add(Thud(0.08f, 130), 0.6f).Add(Ticks(2, 0.05f, 1700), 0.15f, 0.08));
    write.Once("sentinel/shoot", 0.6f,
               Tone(0.28f, 980, 240, 1.4f).Flutter(38, 0.5f).Decay().Add(Clank(640, 0.15f), 0.6f));
    write.Once("sentinel/hurt", 0.6f,
               Clank(370, 0.45f).Add(Tone(0.3f, 260, 340, 2).Flutter(24, 0.9f).Decay(), 0.35f));
    // The gaps between ticks grow from 0.03 to about 0.17 s, so the last comes at about 0.98 s,
    // like gears running down. The crash at 0.5 s falls in the middle of this.
    write.Once("sentinel/die", 0.8f,
               Ticks(13, 0.03f, 1000, 1.17f)
                   .Add(Tone(1.2f, 520, 60, 2).Flutter(17, 0.7f).Decay(), 0.7f)
                   .Add(Hiss(1, 4500, 2000, 1.5f).Decay(0.05f), 0.5f, 0.5)
                   .Add(Thud(0.35f, 60).Add(Clank(190, 0.9f)), 1.1f, 0.5)
                   .Add(Clank(310, 0.6f), 0.7f, 0.7));
}

void AddWorldSounds(const SoundWriter& write)
{
    // The final Clank joins after Swell and starts at 0, so the door opens with a sharp knock
    // while the rumble is still rising.
    write.Once("world/door", 0.55f,
               Hiss(1.1f, 140, 220, 2)
                   .Flutter(13, 0.4f)
                   .Add(Ticks(14, 0.075f, 520), 0.3f)
                   .Swell()
                   .Add(Clank(240, 0.25f), 0.6f));
    // Sixteen ticks at 0.1 s end at 1.5 s, within the 1.6 s hum, so the Swell fades them out along
    // with it.
    write.Once("world/lift", 0.5f,
               Tone(1.6f, 70, 105, 2.5f)
                   .Flutter(11, 0.4f)
                   .Add(Ticks(16, 0.1f, 700), 0.9f)
                   .Swell()
                   .Add(Clank(200, 0.25f)));
    write.Once("world/stop", 0.6f,
               Thud(0.28f, 60).Add(Clank(170, 0.4f), 0.6f).Reverberate(0.25f, 0.4f));
    write.Once("world/teleport", 0.6f,
               Hiss(0.6f, 300, 4200, 5)
                   .Swell()
                   .Add(Chime({69, 74, 76, 81, 86, 88, 93}, 0.06f, 0.5f), 0.5f)
                   .Reverberate(0.5f, 0.8f));
    write.Once("world/secret", 0.6f,
               Chime({74, 78, 81, 85, 88}, 0.13f, 1.3f).Reverberate(0.4f, 0.9f));

    // Whole numbers of cycles fit the loop, and the near pair beats once a second.
    write.Looped(
        "ambience/hum", 0.35f, 2,
        Tone(2, 73, 73, 1.6f).Add(Tone(2, 147, 147, 0.6f), 0.35f).Add(Ticks(8, 0.25f, 900), 0.25f));
    Sound drips;
    // One drip in each second, between 0.1 and 0.7 s into it. The echoes of the last one run past
    // 5 s, and Looped folds them onto the start.
    for (int i = 0; i < 5; i++)
        drips.Add(Bubble(750 + 600 * Scatter(i)), 1 - 0.6f * Scatter(i, 0.43f),
                  i + 0.1 + 0.6 * Scatter(i * i));
    write.Looped("ambience/drip", 0.4f, 5, drips.Reverberate(0.7f, 1.6f));
}

} // namespace

void AddSounds(formats::Pack& pack)
{
    const SoundWriter write{pack};
    AddEngineSounds(write);
    AddPlayerSounds(write);
    AddSentinelSounds(write);
    AddWorldSounds(write);
}

} // namespace sample::audio
