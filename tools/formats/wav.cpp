// RIFF chunks of a WAV file.
#include "formats/wav.h"

#include "formats/output.h"

#include <algorithm>
#include <cmath>

namespace formats {
namespace {

// The fmt chunk's code for plain uncompressed integer samples.
constexpr int PCM_FORMAT = 1;
constexpr int CUE_ID = 1;

void PutChunk(Bytes& file, std::string_view id, ByteSpan body)
{
    PutName(file, id, 4);
    Put<uint32_t>(file, body.size());
    PutBytes(file, body);
    // The size field above leaves out the pad byte that follows an odd body. A 3-byte body is
    // announced as 3 but fills 4 bytes, so that the next chunk starts at an even offset.
    file.resize(file.size() + body.size() % 2);
}

Bytes FormatChunk(WavOptions options)
{
    // Bytes for one sample of every channel: 2 channels of 16 bits make 4.
    const int frame_size = options.channels * options.bits / 8;
    Bytes body;
    Put<uint16_t>(body, PCM_FORMAT, options.channels);
    Put<uint32_t>(body, options.rate, options.rate * frame_size);
    Put<uint16_t>(body, frame_size, options.bits);
    return body;
}

Bytes DataChunk(std::span<const float> samples, int bits)
{
    Bytes body;
    for (const float sample : samples) {
        // WAV keeps 8-bit samples unsigned around 128 and 16-bit ones signed. The clamp matters
        // even for input in range, since 1.0 scales to 32768, one more than an int16_t holds.
        if (bits == 8)
            Put<uint8_t>(body, 128 + std::clamp(std::lround(sample * 128), -128L, 127L));
        else
            Put<int16_t>(body, std::clamp(std::lround(sample * 32768), -32768L, 32767L));
    }
    return body;
}

Bytes CueChunk(int loop_start)
{
    Bytes body;
    // One cue point, whose id ties it to the marker's label.
    Put<uint32_t>(body, 1, CUE_ID, loop_start);
    PutName(body, "data", 4);
    Put<uint32_t>(body, 0, 0, loop_start);
    return body;
}

Bytes MarkerChunk(int loop_length)
{
    Bytes label;
    Put<uint32_t>(label, CUE_ID, loop_length);
    PutName(label, "mark", 12); // no country, language, dialect or code page

    Bytes body;
    PutName(body, "adtl", 4);
    PutChunk(body, "ltxt", label);
    return body;
}

} // namespace

Bytes WriteWav(std::span<const float> samples, WavOptions options)
{
    Bytes body;
    PutName(body, "WAVE", 4);
    PutChunk(body, "fmt ", FormatChunk(options));
    PutChunk(body, "data", DataChunk(samples, options.bits));
    // Zero is a valid start, so just a negative one means no loop. A length without a start is
    // ignored.
    if (options.loop_start >= 0) {
        PutChunk(body, "cue ", CueChunk(options.loop_start));
        if (options.loop_length > 0)
            PutChunk(body, "LIST", MarkerChunk(options.loop_length));
    }

    Bytes file;
    // The size precedes the content, so the body has to be complete before it is wrapped.
    PutChunk(file, "RIFF", body);
    return file;
}

} // namespace formats
