// What the server asks to be heard, followed through the client to the mixer and the music player.
#include "server/client_output.h"
#include "server/effects.h"
#include "server/server.h"
#include "sound/sound.h"
#include "support/game.h"
#include "vm/vm.h"

using testing::HasSubstr;

namespace {

class Hearing : public GameTest {
protected:
    // The largest absolute sample on each side, so neither the sign nor the phase of the wave
    // matters.
    struct Peaks {
        float left = 0;
        float right = 0;
    };

    // The variables are set ahead of "map" in the same line, so they already hold when the level
    // starts. The stopsound at the end silences whatever began during the first 32 frames.
    void EnterQuietly(const std::string& level)
    {
        listening = true;
        Boot();
        Enter("nomonsters 1; ambient_level 0; map " + level);
        Frames(32);
        Type("stopsound");
    }

    // Of what the device is given from now on, for half a second.
    Peaks Listen() const
    {
        Peaks peaks;
        for (int frame = 0; frame < 32; ++frame) {
            const int from = dma.samplepos;
            Frames(1);
            // The buffer is a ring of interleaved samples, left then right, and the walk covers
            // just what this frame played. With 2 channels and 16384 samples, index 16382 is
            // followed by 0. The loop ends on equality, so both positions must lie a whole number
            // of channel groups apart.
            for (int i = from; i != dma.samplepos; i = (i + dma.channels) % dma.samples) {
                peaks.left = std::max(peaks.left, std::abs(dma.buffer[i]));
                peaks.right = std::max(peaks.right, std::abs(dma.buffer[i + 1]));
            }
        }
        return peaks;
    }

    // The player faces along x, so y is to his left. Returns the entity that sounds.
    EdictNum StartSound(const char* name, Vec3 offset, int loudness = 255, float attenuation = 1)
    {
        // Sounds left from an earlier call would otherwise add to the peaks of this one.
        Type("stopsound");
        const EdictNum source = ED_Alloc();
        source->origin = listener_origin + offset;
        SV_StartSound(source, CHANNEL, name, loudness, attenuation);
        SV_SendClientMessages(); // before the next frame clears the datagram
        return source;
    }

    static constexpr int CHANNEL = 2;
};

TEST_F(Hearing, ASoundComesFromItsPlaceAtItsVolume)
{
    EnterQuietly("start");
    const auto hear = [this](float y, int loudness, float attenuation) {
        StartSound("weapons/arc.wav", {0, y, 0}, loudness, attenuation);
        return Listen();
    };
    const Peaks near = hear(100, 255, 1);
    ASSERT_GT(near.left, 0.1f);
    EXPECT_LT(near.right, near.left / 50);
    EXPECT_NEAR(hear(-100, 255, 1).right / near.left, 1, 0.02);
    // 64 of 255 is 0.251 of full volume.
    EXPECT_NEAR(hear(100, 64, 1).left / near.left, 0.25, 0.02);

    // A sound fades to nothing over 1000 units, divided by its attenuation.
    EXPECT_NEAR(hear(550, 255, 1).left / near.left, 0.5, 0.02);
    // Attenuation 2 halves the reach to 500, so 275 units leave 1 - 275/500 = 0.45, just as 550 of
    // 1000 do. At 100 units 0.9 is left, and 0.45 / 0.9 gives the expected half.
    EXPECT_NEAR(hear(275, 255, 2).left / near.left, 0.5, 0.02);
}

TEST_F(Hearing, ALoopLastsUntilTheServerStopsItButAStaticOneStays)
{
    constexpr const char* HUM = "ambience/hum.wav";
    EnterQuietly("start");
    MessageBuffer& message = svs.clients[0].message;
    const EdictNum source = StartSound(HUM, {0, 250, 0}, 200, 2);
    Frames(16);
    const float loop = Listen().left;
    ASSERT_GT(loop, 0.02f);

    MSG_WriteByte(message, svc_stopsound);
    // Entity and channel share one short, with the channel in the low three bits: entity 5 on
    // channel 2 is sent as 42. Both must match those of StartSound.
    MSG_WriteShort(message, source.number * 8 + CHANNEL);
    Frames(16);
    EXPECT_EQ(Listen().left, 0);

    MSG_WriteByte(message, svc_spawnstaticsound);
    MSG_WritePosition(message, source->origin);
    // Sound number, volume and attenuation in 64ths, in the order in which they are sent. Place,
    // volume and attenuation equal those of the loop above, so the two peaks can be compared
    // directly.
    for (const int field : {*sv.sound_precache.Find(HUM), 200, 2 * 64})
        MSG_WriteByte(message, field);
    Frames(16);
    EXPECT_NEAR(Listen().left / loop, 1, 0.05);
}

TEST_F(Hearing, TheWindBlowsUnderTheOpenSky)
{
    EnterQuietly("beacon");
    // EnterQuietly has set ambient_level to 0, so raising it below is the one change that can
    // bring in the wind.
    EXPECT_EQ(Listen().left, 0);
    Type("ambient_level 0.3");
    EXPECT_GT(Listen().left, 0.001f);
}

TEST_F(Hearing, ADemoMayForceAnotherTrackThanTheLevels)
{
    constexpr const char* MISSING = "CDAudio: Track 7 not found.\n";
    // Type returns what the first frame prints. The message may come later, so the output of 16
    // more frames is added.
    const auto output_of = [this](const char* line) {
        const std::string first_frame = Type(line);
        return first_frame + OutputOf([this] { Frames(16); });
    };
    Boot();
    EXPECT_THAT(output_of("record forced start 7"), HasSubstr(MISSING));
    EXPECT_THAT(output_of("disconnect; playdemo forced"), HasSubstr(MISSING));
    // Started without a forced track, the level must go back to its own.
    output_of("map start");
    EXPECT_THAT(Type("cd info"), HasSubstr("Currently looping track 2\n"));
}

} // namespace
