// Sound effects, judged by the samples that reach the device.
#include "core/clock.h"
#include "core/scoped.h"
#include "formats/wav.h"
#include "sound/mixer.h"
#include "sound/output.h"
#include "sound/recorder.h"
#include "sound/sound.h"
#include "system/posix/audio_sink.h"

#include <gmock/gmock.h>

using testing::EndsWith;
using testing::HasSubstr;

namespace {

// Plays sounds through the console and the S_ calls and measures the samples the simulated device
// is given. SetUp writes tone.wav and loop.wav into the game folder before a test calls Start,
// which mounts it. Record empties left and right first, so the checks after it see only the time
// it ran. RATE is the device's rate, twice that of the files Tone writes.
constexpr int RATE = 44100;
constexpr float FULL_VOLUME = 0.5f * 0.7f * 255 / 256; // of the tones below, at the default volume

// 441 Hz, so that a period is 50 samples at 22050 Hz.
Bytes Tone(int samples, formats::WavOptions options = {})
{
    std::vector<float> wave(samples);
    for (int i = 0; i < samples; ++i)
        wave[i] = 0.5f * std::sin(static_cast<float>(i % 50) * std::numbers::pi_v<float> / 25);
    return formats::WriteWav(wave, options);
}

class Effects : public SoundTest {
protected:
    void SetUp() override
    {
        dir.Write("kx1/sound/tone.wav", Tone(2200));
        // The loop covers samples 50 to 149, two whole periods, so its seam joins equal phases.
        // The 25 samples after it are half a period, and playing them too would break the tone.
        dir.Write("kx1/sound/loop.wav", Tone(175, {.loop_start = 50, .loop_length = 100}));
    }

    void Record(double seconds)
    {
        left.clear();
        right.clear();
        Run(seconds);
    }

    static int Playing()
    {
        return static_cast<int>(std::ranges::count_if(snd_channels, &SoundChannel::Audible));
    }
};

TEST_F(Effects, TonesWrittenBySoxKeepTheirPitchLevelAndLength)
{
    Start();
    for (const std::string format : {"-r 11025 -b 8", "-r 22050 -b 16", "-r 44100 -b 16"}) {
        const std::string name = format.substr(3, 5);
        Shell(std::string("sox -D -n -c 1 ")
                  .append(format)
                  .append(" sound/")
                  .append(name)
                  .append(".wav synth 1 sine 440 vol 0.5"));
        Type("play " + name);
        Record(1.5); // twice round the ring

        SCOPED_TRACE(format);
        EXPECT_NEAR(Sounding(left).size(), RATE, 20);
        EXPECT_NEAR(Frequency(Sounding(left), RATE), 440, 2);
        EXPECT_NEAR(Peak(left), FULL_VOLUME, 0.02);
        // At 44100 Hz the tone itself climbs by at most 0.022 a sample. Repeating each sample of
        // the 22050 Hz file would give steps of up to 0.044, so the limit catches missing
        // interpolation as well as clicks.
        EXPECT_LT(LargestStep(Sounding(left).subspan(100, RATE - 200)), 0.04);
        EXPECT_EQ(left, right);
    }
}

TEST_F(Effects, PositionSetsTheLeftAndRightLevels)
{
    Start();
    // The listener faces along x with y to the left. At attenuation 1 a sound fades out over 1000
    // units, and one directly to the side is doubled in that ear and lost in the other: 250 units
    // to the right gives (1 - 0.25) * 2 = 1.5. Entity 1 is the view entity, at full level even
    // 5000 units away.
    const struct {
        int entity;
        Vec3 origin;
        float left, right;
    } cases[] = {
        {2, {500, 0, 0}, 0.5f, 0.5f}, {2, {0, -250, 0}, 0, 1.5f}, {2, {0, 750, 0}, 0.5f, 0},
        {2, {1001, 0, 0}, 0, 0},      {2, {NAN, 0, 0}, 0, 0},     {1, {5000, 0, 0}, 1, 1},
    };
    for (const auto& c : cases) {
        S_StartSound(c.entity, 1, S_PrecacheSound("tone.wav"), c.origin, 1, 1);
        Record(0.5);
        EXPECT_NEAR(Peak(left), c.left * FULL_VOLUME, 0.005) << c.origin.x << ' ' << c.origin.y;
        EXPECT_NEAR(Peak(right), c.right * FULL_VOLUME, 0.005) << c.origin.x << ' ' << c.origin.y;
    }
}

TEST_F(Effects, StaticLoopsAreSeamlessAndMixedAsOne)
{
    Start();
    // Three copies at volume 85 add up to 255, the level of one full sound.
    for (int i = 0; i < 3; ++i)
        S_StartStaticSound(S_PrecacheSound("loop.wav"), {}, 85, 64);
    EXPECT_THAT(OutputOf([] { S_StartStaticSound(S_PrecacheSound("tone.wav"), {}, 255, 64); }),
                EndsWith("Sound tone.wav not looped\n"));
    Record(2);
    EXPECT_GT(Sounding(left).size(), 1.7 * RATE);
    EXPECT_NEAR(Frequency(Sounding(left), RATE), 441, 1);
    EXPECT_NEAR(Peak(left), FULL_VOLUME, 0.005);
    EXPECT_LT(LargestStep(Sounding(left)), 0.05);

    Type("snd_show 1");
    // 0.01 seconds is less than one frame of 1/72, so exactly one frame runs and prints one line.
    EXPECT_EQ(OutputOf([&] { Run(0.01); }), "----(0+1=1)----\n");
    Type("snd_show 0;stopsound");
    Record(0.5);
    EXPECT_EQ(Peak(left), 0);
}

TEST_F(Effects, SoundsPlayOnThroughTheClocksStartingOver)
{
    dir.Write("kx1/sound/long.wav", Tone(22050)); // longer than the ring
    Start();
    {
        // Hours of silence, unheard, until the next turn of the ring must start the clock over.
        const ScopedValue deaf(audio_sink, {});
        // 0x40000000 samples at 44100 Hz are about 6.8 hours. With the sink in place, left and
        // right would each collect over a billion samples.
        while (paintedtime <= 0x40000000) {
            realtime += 0.2;
            SNDDMA_Refill();
            S_Update({}, {0, -1, 0});
        }
    }
    S_StartStaticSound(S_PrecacheSound("loop.wav"), {0, 500, 0}, 255, 64); // on the left
    S_StartSound(2, 1, S_PrecacheSound("long.wav"), {0, -500, 0}, 1, 1);   // on the right
    Record(1.5);
    // The count was past 0x40000000 when the sounds were started, so a small one here shows that
    // the clock did start over while they played.
    ASSERT_LT(paintedtime, 2 * RATE);

    EXPECT_GT(Sounding(left).size(), 1.35 * RATE);
    EXPECT_NEAR(Peak(left), FULL_VOLUME, 0.005);
    EXPECT_LT(LargestStep(Sounding(left)), 0.05);
    EXPECT_NEAR(Sounding(right).size(), RATE, 20);
    EXPECT_LT(LargestStep(Sounding(right).subspan(100, RATE - 200)), 0.04);
}

TEST_F(Effects, OnlyTheSameEntityAndChannelReplacesASound)
{
    Start();
    SoundEffect* loop = S_PrecacheSound("loop.wav");
    // Entity, channel and the count of audible channels afterwards. Channel 0 adds a sound each
    // time, 1 replaces its own, and -1 replaces what entity 3 has. The sound loops, so no count
    // drops because one has ended.
    const std::array<int, 3> steps[] = {{2, 1, 1}, {2, 1, 1}, {2, 0, 2},
                                        {2, 0, 3}, {3, 1, 4}, {3, -1, 4}};
    for (const auto& [entity, channel, playing] : steps) {
        S_StartSound(entity, channel, loop, {}, 1, 1);
        Run(0.2);
        EXPECT_EQ(Playing(), playing) << entity << ' ' << channel;
    }
    S_StopEntitySound(2, 1);
    EXPECT_EQ(Playing(), 3);
}

TEST_F(Effects, ATwinStartedInTheSameFrameIsSkewed)
{
    Start();
    Type("play tone tone");
    EXPECT_EQ(snd_channels[NUM_AMBIENT_CHANNELS].position, 0);
    // Both commands run before any frame does, so the two start at the same moment. The second
    // begins at 26696 - 6 * 4410 = 236; 4410 samples are a tenth of a second at 44100 Hz.
    EXPECT_EQ(snd_channels[NUM_AMBIENT_CHANNELS + 1].position, 26696 % 4410);
}

TEST_F(Effects, DamagedFilesGiveAMessageAndSilence)
{
    Start();
    const Bytes good = Tone(175, {.loop_start = 50});
    // Overwrites four bytes, at an offset counted from the chunk's name. In fmt, the value at 8
    // holds the format tag and the channel count, so 0x20001 is PCM with two channels; 12 is the
    // rate, and 20 takes in the bits per sample. In cue, 32 is the loop start, where 175 is one
    // past the last sample.
    const auto patched = [&](std::string_view chunk, int offset, int32_t value) {
        Bytes file = good;
        std::memcpy(&file[AsText(good).find(chunk) + offset], &value, sizeof(value));
        return file;
    };
    const std::pair<Bytes, const char*> cases[] = {
        {{}, "Missing RIFF/WAVE chunks"},
        {patched("fmt ", 0, 0), "Missing fmt chunk"},
        {patched("fmt ", 4, INT32_MAX), "Missing data chunk"},
        {patched("fmt ", 8, 0x10003), "Microsoft PCM format only"},
        {patched("fmt ", 8, 0x20001), "bad.wav is a stereo sample"},
        {patched("fmt ", 8, 0x00001), "bad.wav is damaged"},
        {patched("fmt ", 12, 0), "bad.wav is damaged"},
        {patched("fmt ", 12, -1), "bad.wav is damaged"},
        {patched("fmt ", 20, 0), "bad.wav is not either 8-bit or 16-bit"},
        {patched("data", 4, 1 << 30), "bad.wav is damaged"},
        {patched("cue ", 32, 175), "bad.wav is damaged"},
        {patched("cue ", 32, -2), "bad.wav is damaged"},
        {Bytes(good.begin(), good.begin() + 26), "bad.wav is damaged"},
    };
    for (const auto& [file, message] : cases) {
        dir.Write("kx1/sound/bad.wav", file);
        EXPECT_THAT(Type("play bad"), HasSubstr(message));
    }
    EXPECT_THAT(FatalErrorOf([] { Type("play " + std::string(64, 'x')); }),
                HasSubstr("Sound name too long"));
    Record(0.5);
    EXPECT_EQ(Peak(left), 0);

    // The loop would take in samples 50 to 100, but the last one is 99.
    dir.Write("kx1/sound/bad.wav", Tone(100, {.loop_start = 50, .loop_length = 51}));
    EXPECT_EQ(FatalErrorOf([] { S_PrecacheSound("bad.wav"); }),
              "Sound bad.wav has a bad loop length");
}

TEST_F(Effects, NoMixAheadLeavesTheRing)
{
    Start();
    Type("play loop");
    for (const std::string& ahead : {std::string("-5"), std::string("0"), std::string(50, '9')}) {
        Type("_snd_mixahead " + ahead);
        Record(1);
        EXPECT_LE(Peak(left), FULL_VOLUME + 0.005);
    }
    EXPECT_GT(Peak(left), 0);
}

TEST_F(Effects, NosoundHasNoCommands)
{
    Start({"-nosound", "-nocdaudio"});
    EXPECT_EQ(Type("play tone;cd info"), "Unknown command \"play\"\nUnknown command \"cd\"\n");
    S_LocalSound("tone.wav");
    Record(0.5);
    EXPECT_TRUE(left.empty());
}

TEST_F(Effects, SimsoundMixesWithoutADevice)
{
    Start({"-simsound"});
    EXPECT_THAT(Type("play tone;soundinfo"), HasSubstr("22050 speed"));
    Record(0.5);
    EXPECT_TRUE(left.empty());
    // A tenth of a second at 22050 Hz. Nothing moves the simulated device's position here, so the
    // mixer stops at its lead however long the test runs.
    EXPECT_EQ(paintedtime, 2205);
    EXPECT_THAT(Type("soundlist"), HasSubstr(" (16b)   4400 : tone.wav\n"));
}

TEST_F(Effects, AMissingDeviceLeavesSoundOff)
{
    device_works = false;
    EXPECT_THAT(OutputOf([&] { Start(); }), HasSubstr("S_Startup: SNDDMA_Init failed.\n"));
    EXPECT_EQ(Type("play tone;soundinfo"), "sound system not started\n");
}

} // namespace
