// Walks the chunks of a WAV file.
#include "sound/wav.h"

#include "core/console.h"
#include "core/error.h"

namespace {

// Reads a sound's format, loop and samples by searching for chunks by their id. WAV_GetInfo steps
// inside the RIFF chunk and starts each search there, so "fmt ", "cue " and "data" may come in any
// order; only the "LIST" is looked for from the cue onwards. Nothing is copied: the `data` it
// returns is a view of the caller's file, which has to outlive it.
constexpr int CHUNK_HEADER_SIZE = 8;
constexpr int FORMAT_PCM = 1;

// Offsets from the start of a chunk's header.
constexpr int CHUNK_LENGTH = 4;
constexpr int RIFF_TYPE = 8;
constexpr int RIFF_CHUNKS = 12;
constexpr int FMT_TAG = 8;
constexpr int FMT_CHANNELS = 10;
constexpr int FMT_RATE = 12;
constexpr int FMT_BITS = 22;
constexpr int CUE_FIRST_OFFSET = 32;
constexpr int LIST_LOOP_LENGTH = 24;
constexpr int LIST_PURPOSE = 28;

// Because WAV_FindChunk returns the rest of the file, an offset is limited by the file's end and
// not by the chunk's.
template <typename T>
T Field(ByteSpan chunk, int offset)
{
    ByteReader reader(chunk);
    reader.Seek(offset);
    return reader.Read<T>();
}

bool HasTag(ByteSpan chunk, size_t offset, std::string_view tag)
{
    // The size is compared first because substr throws when the offset lies beyond the end.
    return chunk.size() >= offset && AsText(chunk).substr(offset).starts_with(tag);
}

// The rest of the file from the first chunk with this id; empty when there is none.
ByteSpan WAV_FindChunk(ByteSpan chunks, std::string_view id)
{
    while (chunks.size() > CHUNK_HEADER_SIZE) {
        const int64_t length = Field<int32_t>(chunks, CHUNK_LENGTH);
        if (length < 0)
            break;
        if (HasTag(chunks, 0, id))
            return chunks;
        // Chunks are padded to an even length: one of 5 bytes takes 8 + 5 + 1 = 14. The min below
        // ends the search when a length points past the file.
        const size_t padded = CHUNK_HEADER_SIZE + length + length % 2;
        chunks = chunks.subspan(std::min(padded, chunks.size()));
    }
    return {};
}

// The first cue point starts the loop, and a "mark" in the list after it gives the loop's length.
void ReadLoop(ByteSpan chunks, WavInfo& wav)
{
    const ByteSpan cue = WAV_FindChunk(chunks, "cue ");
    if (cue.empty())
        return;
    wav.loop_start = Field<int32_t>(cue, CUE_FIRST_OFFSET);

    const ByteSpan list = WAV_FindChunk(cue, "LIST");
    // A loop that starts at 1000 and is 500 long ends the sound at 1500. The sum is made in 64
    // bits, so two large values cannot overflow it.
    if (HasTag(list, LIST_PURPOSE, "mark"))
        wav.samples = int64_t{wav.loop_start} + Field<int32_t>(list, LIST_LOOP_LENGTH);
    Require(wav.samples >= 0, "its loop ends before the sound");
}

std::nullopt_t Refuse(const char* reason)
{
    Con_Printf("%s\n", reason);
    return std::nullopt;
}

} // namespace

std::optional<WavInfo> WAV_GetInfo(const std::string& name, ByteSpan file)
{
    const ByteSpan riff = WAV_FindChunk(file, "RIFF");
    if (!HasTag(riff, RIFF_TYPE, "WAVE"))
        return Refuse("Missing RIFF/WAVE chunks");
    const ByteSpan chunks = riff.subspan(RIFF_CHUNKS);

    const ByteSpan format = WAV_FindChunk(chunks, "fmt ");
    if (format.empty())
        return Refuse("Missing fmt chunk");
    if (Field<uint16_t>(format, FMT_TAG) != FORMAT_PCM)
        return Refuse("Microsoft PCM format only");
    WavInfo wav{
        .rate = Field<uint32_t>(format, FMT_RATE),
        .width = Field<uint16_t>(format, FMT_BITS) / 8,
        .channels = Field<uint16_t>(format, FMT_CHANNELS),
    };
    ReadLoop(chunks, wav);

    const ByteSpan data = WAV_FindChunk(chunks, "data");
    if (data.empty())
        return Refuse("Missing data chunk");
    wav.data = ByteReader(data).Slice(CHUNK_HEADER_SIZE, Field<int32_t>(data, CHUNK_LENGTH));

    // The max avoids a division by zero when the file gives fewer than 8 bits per sample.
    const int64_t present = std::ssize(wav.data) / std::max(wav.width, 1);
    if (wav.samples > present)
        Sys_Error("Sound %s has a bad loop length", name.c_str());
    // Still 0 when no loop's end was marked, and then the sound is all the data.
    if (wav.samples == 0)
        wav.samples = present;
    return wav;
}
