// The targets for what is listened to: sound effects and music.
#include "core/cvar.h"
#include "core/file.h"
#include "formats/wav.h"
#include "fuzz/engine.h"
#include "fuzz/target.h"
#include "simulation/clock.h"
#include "sound/effect.h"
#include "sound/music.h"
#include "sound/sound.h"
#include "system/posix/audio_sink.h"

#include <algorithm>
#include <numeric>

namespace {

// In an Ogg page's header.
constexpr size_t PAGE_CHECKSUM = 22;
constexpr size_t PAGE_HEADER_SIZE = 27;

void Listen()
{
    // Four steps of 0.05 seconds carry the clock on by 0.2, and the effects and the music are
    // updated in each.
    for (int frame = 0; frame < 4; ++frame) {
        Sim_Advance(0.05);
        S_Update({}, {0, 1, 0});
        CDAudio_Refill();
        CDAudio_Update();
    }
}

std::vector<Bytes> WavSeeds()
{
    using formats::WriteWav;
    const std::vector<float> samples{0, 0.5f, 1, 0.5f, 0, -0.5f, -1, -0.5f};
    return {WriteWav(samples), WriteWav(samples, {.rate = 11025, .bits = 8, .loop_start = 2}),
            WriteWav(samples, {.rate = 48000, .loop_start = 1, .loop_length = 5})};
}

bool RunWav(ByteSpan input)
{
    return Trial([&] {
        Supply("sound/fuzz.wav", input);
        SoundEffect* const effect = S_FindName("fuzz.wav");
        // The same name serves each input, so the last one's sounds are stopped first and its
        // cache dropped after them. Otherwise S_LoadSound could find the old samples still loaded.
        S_StopAllSounds();
        effect->cache.reset();
        if (!S_LoadSound(*effect))
            return false;
        S_StartSound(1, 1, effect, {10, 20, 0}, 1, 1);
        S_StartSound(2, 1, effect, {10, -20, 0}, 1, 1);
        S_StartStaticSound(effect, {}, 255, 64);
        Listen();
        return true;
    });
}

// 0 when the page is not all there.
size_t PageSize(ByteSpan rest)
{
    // The header's last byte counts the segments. The first test guards the read of it, and the
    // second makes sure that the table of segment lengths is there.
    if (rest.size() < PAGE_HEADER_SIZE ||
        rest.size() < PAGE_HEADER_SIZE + rest[PAGE_HEADER_SIZE - 1])
        return 0;
    const ByteSpan segments = rest.subspan(PAGE_HEADER_SIZE, rest[PAGE_HEADER_SIZE - 1]);
    // Header, table and contents: two segments of 255 and 10 bytes give 27 + 2 + 265 = 294. The
    // start value makes the sum a size_t, so it does not wrap as bytes would.
    const size_t size =
        std::accumulate(segments.begin(), segments.end(), PAGE_HEADER_SIZE + segments.size());
    return size <= rest.size() ? size : 0;
}

// The whole pages of a file, with right checksums, as an attacker would make them.
Bytes Sealed(ByteSpan file)
{
    Bytes sealed;
    // A page is at least 27 bytes, so the loop moves on each time, and it ends at the first page
    // that is cut short.
    for (size_t size; (size = PageSize(file)) > 0; file = file.subspan(size)) {
        Bytes page(file.begin(), file.begin() + size);
        uint32_t sum = 0;
        // The checksum is taken with its own four bytes at zero.
        std::memcpy(&page[PAGE_CHECKSUM], &sum, sizeof(sum));
        for (const uint32_t byte : page) {
            sum ^= byte << 24;
            for (int bit = 0; bit < 8; ++bit)
                sum = (sum << 1) ^ (sum >> 31) * 0x04C11DB7;
        }
        std::memcpy(&page[PAGE_CHECKSUM], &sum, sizeof(sum));
        sealed.insert(sealed.end(), page.begin(), page.end());
    }
    return sealed;
}

// The headers of the sample game's track, and its first page of sound.
std::vector<Bytes> OggSeeds()
{
    Bytes track = COM_ReadWholeFile(BUILD_DIR "/kx1/music/track02.ogg").value();
    size_t length = 0;
    for (int page = 0; page < 3; ++page)
        length += PageSize(ByteSpan(track).subspan(length));
    track.resize(length);
    return {track};
}

bool RunOgg(ByteSpan input)
{
    // Static, so that the sink can reach it without a capture. It outlives the run and is cleared
    // for each input.
    static bool heard;
    heard = false;
    audio_sink = [](const AudioFormat&, auto samples) {
        heard |= std::ranges::any_of(samples, [](float sample) { return sample != 0; });
        return true;
    };
    return Trial([&] {
        // Checksums are put right first, or a changed byte would have its page thrown out before
        // the decoder saw it.
        Supply("music/track02.ogg", Sealed(input));
        CDAudio_Play(2, true);
        Listen();
        return heard;
    });
}

} // namespace

const FuzzTarget wav_target{"wav", StartClient, WavSeeds, RunWav};
const FuzzTarget ogg_target{"ogg", StartClient, OggSeeds, RunOgg};
