// Feeds samples to the encoder and collects its pages.
#include "sample_game/audio/vorbis.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace sample::audio {
namespace {

// On libvorbis's scale from -0.1 to 1.
constexpr float QUALITY = 0.4f;
constexpr int STREAM_SERIAL = 1; // fixed, so that every run writes the same bytes
constexpr size_t CHUNK_SAMPLES = 4096;

class Encoder {
public:
    Encoder(int channels, int rate)
    {
        // Each of these calls builds on the one before: the settings must be chosen before the
        // analysis state takes them, and the block needs that state.
        vorbis_info_init(&info_);
        if (vorbis_encode_init_vbr(&info_, channels, rate, QUALITY) != 0)
            throw std::runtime_error("the Vorbis encoder refuses this rate or channel count");
        vorbis_analysis_init(&state_, &info_);
        vorbis_block_init(&state_, &block_);
        ogg_stream_init(&stream_, STREAM_SERIAL);

        vorbis_comment no_comment{};
        ogg_packet headers[3];
        // A decoder needs all three headers, in this order, before any audio.
        vorbis_analysis_headerout(&state_, &no_comment, &headers[0], &headers[1], &headers[2]);
        for (ogg_packet& header : headers)
            ogg_stream_packetin(&stream_, &header);
        TakePages(ogg_stream_flush); // the audio must begin on a fresh page
    }

    ~Encoder()
    {
        // Taken down in the reverse order of setup, since the block refers to the state and the
        // state to the info.
        ogg_stream_clear(&stream_);
        vorbis_block_clear(&block_);
        vorbis_dsp_clear(&state_);
        vorbis_info_clear(&info_);
    }

    // The library's structs point at one another and own memory, so a copy would refer to the
    // first object and free its memory twice.
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    // A count of 0 ends the stream.
    void Encode(const std::vector<std::span<const float>>& channels, size_t first, int count)
    {
        // One array per channel, each with room for `count` samples; the channels are not
        // interleaved. With a count of 0 nothing is copied, and reporting 0 below is what tells
        // the library that the stream is over.
        float** buffer = vorbis_analysis_buffer(&state_, count);
        for (const std::span<const float> channel : channels)
            std::ranges::copy(channel.subspan(first, count), *buffer++);
        vorbis_analysis_wrote(&state_, count);

        // Blocks overlap and vary in size, so a chunk may complete none, one or several.
        while (vorbis_analysis_blockout(&state_, &block_) == 1) {
            ogg_packet packet;
            // Taking the packet straight from the analysis works because the encoder was set up
            // for a variable bitrate.
            vorbis_analysis(&block_, &packet);
            ogg_stream_packetin(&stream_, &packet);
            TakePages(ogg_stream_pageout);
        }
    }

    Bytes file;

private:
    void TakePages(int (*next_page)(ogg_stream_state*, ogg_page*))
    {
        // The flush function hands over even a part-filled page, while pageout waits for enough
        // data or the end. A page points into the stream's own memory, so it is copied before the
        // next call.
        for (ogg_page page; next_page(&stream_, &page) != 0;) {
            file.insert(file.end(), page.header, page.header + page.header_len);
            file.insert(file.end(), page.body, page.body + page.body_len);
        }
    }

    vorbis_info info_{};
    vorbis_dsp_state state_{};
    vorbis_block block_{};
    ogg_stream_state stream_{};
};

} // namespace

Bytes WriteVorbis(const std::vector<std::span<const float>>& channels, int rate)
{
    Encoder encoder(static_cast<int>(channels.size()), rate);
    const size_t length = channels.at(0).size();
    // 10000 samples go in as 4096, 4096 and 1808.
    for (size_t first = 0; first < length; first += CHUNK_SAMPLES)
        encoder.Encode(channels, first, static_cast<int>(std::min(CHUNK_SAMPLES, length - first)));
    // Without this the samples that the encoder still holds back would be lost.
    encoder.Encode(channels, length, 0);
    return encoder.file;
}

} // namespace sample::audio
