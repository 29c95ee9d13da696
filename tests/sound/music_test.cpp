// Music tracks encoded by oggenc, judged by the samples that reach the device.
#include "sound/music.h"
#include "sound/recorder.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

// Plays short encoded tones through the cd commands and compares the recorded music with what "cd
// info" reports. SetUp encodes two tracks before Start mounts the folder, and takes the start-up
// options from Options, which MusicAlone overrides to run without effects. Type passes no time, so
// a change made by a command shows its later effects only after a Run.
class Music : public SoundTest {
protected:
    void SetUp() override
    {
        Encode("track02", "-r 44100 -c 2", 440);
        Encode("track3", "-r 22050 -c 1", 660);
        Start(Options());
    }

    virtual std::vector<std::string> Options() const { return {}; }

    // Half a second, which is a whole number of periods.
    void Encode(const std::string& name, const std::string& format, int frequency) const
    {
        Shell("sox -D -n -b 16 " + format + " t.wav synth 0.5 sine " + std::to_string(frequency) +
              " vol 0.5 && oggenc -Q -q 8 -o music/" + name + ".ogg t.wav");
    }

    static std::string State()
    {
        const std::string info = Type("cd info");
        // Drops the first line and everything from "Volume" on, which leaves an empty string when
        // no track is playing or paused.
        const size_t start = info.find('\n') + 1;
        return info.substr(start, info.find("Volume") - start);
    }
};

TEST_F(Music, ATrackIsStoppedOnlyAfterItsLastBufferHasPlayed)
{
    Type("cd play 2");
    Run(0.58); // two silent buffers come first, and all of the track is queued by now
    EXPECT_NEAR(Sounding(music).size(), 22050, 2);
    EXPECT_NEAR(Frequency(Sounding(music), 44100), 440, 3);
    EXPECT_NEAR(Peak(music), 0.5, 0.03);
    EXPECT_EQ(State(), "Currently playing track 2\n");
    Run(0.05);
    EXPECT_EQ(State(), "");
}

TEST_F(Music, ALoopHasNoGapThroughPausesAndRepeatedStarts)
{
    Type("cd loop 3");
    for (int i = 0; i < 10; ++i) {
        Run(0.2);
        // Starting the track that already loops must not rewind it, or the samples would jump.
        CDAudio_Play(3, true);
        CDAudio_Pause(); // before the refill of whatever has just finished
        Run(0.02);
        const size_t queued = music.size();
        Run(0.3);
        EXPECT_EQ(music.size(), queued);
        CDAudio_Resume();
    }
    // Ten rounds play for 0.2 + 0.02 seconds each, 2.2 in all, so the half-second track passes its
    // loop point four times. The pauses add nothing.
    EXPECT_NEAR(music.size(), 2.2 * 22050, 3000);
    EXPECT_NEAR(Frequency(Sounding(music), 22050), 660, 3);
    EXPECT_LT(LargestStep(Sounding(music)), 0.13);
}

TEST_F(Music, TheVolumeIsASwitchThatUnpausingDoesNotTouch)
{
    Type("cd loop 2;bgmvolume 0.5");
    Run(0.1);
    CDAudio_Pause();
    CDAudio_Resume();
    EXPECT_EQ(State(), "Paused looping track 2\n");
    // The 0.5 typed above has become 0 and paused the track. The 0.1 typed over that 0 becomes 1
    // and starts it again.
    EXPECT_EQ(Type("bgmvolume;bgmvolume 0.1"), "\"bgmvolume\" is \"0.000000\"\n");
    Run(0.1);
    EXPECT_EQ(State(), "Currently looping track 2\n");
    EXPECT_EQ(Type("bgmvolume"), "\"bgmvolume\" is \"1.000000\"\n");
}

class MusicAlone : public Music {
protected:
    std::vector<std::string> Options() const override { return {"-nosound"}; }
};

TEST_F(MusicAlone, PlaysAndIsSwitchedWithoutSoundEffects)
{
    Type("cd loop 2");
    Run(0.2);
    EXPECT_EQ(State(), "Currently looping track 2\n");
    EXPECT_NEAR(Peak(music), 0.5, 0.03);
    // Both commands run before the next update, so the value is printed just as it was typed.
    EXPECT_EQ(Type("bgmvolume 0;bgmvolume"), "\"bgmvolume\" is \"0\"\n");
    Run(0.1);
    EXPECT_EQ(State(), "Paused looping track 2\n");
}

TEST_F(Music, AFailedStartSaysWhyAndLeavesNothingPlaying)
{
    std::string track = dir.Read("kx1/music/track02.ogg");
    dir.Write("kx1/music/track04.ogg", track.substr(0, track.size() - 100));
    track[200] ^= 1;
    dir.Write("kx1/music/track05.ogg", track);
    dir.Write("kx1/music/track06.ogg", "not a track");
    dir.Write("kx1/music/track07.ogg", "");
    Encode("track08", "-r 22050 -c 3", 440);
    Type("developer 1;cd reset");

    const std::pair<const char*, const char*> cases[] = {
        {"1", "Track 1 not found"}, {"4", "Track 4 is damaged"},     {"5", "Track 5 is damaged"},
        {"6", "opening track 6"},   {"7", "Empty file for track 7"}, {"8", "with 3 channels"},
    };
    for (const auto& [number, message] : cases) {
        // Track 2 is left paused first, so a failed start must also drop the old track: the resume
        // below must find nothing to play.
        EXPECT_THAT(Type(std::string("cd loop 2;cd pause;cd play ") + number), HasSubstr(message));
        Type("cd resume");
        EXPECT_EQ(State(), "");
    }
    device_works = false;
    Type("cd play 2");
    EXPECT_EQ(State(), "");
}

} // namespace
