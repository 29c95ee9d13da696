// The one file that sees stb_vorbis, whose macros clash with the system's headers.
#include "sound/vorbis.h"

#include <array>
#include <climits>
#include <numeric>
#include <optional>

#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#define STB_VORBIS_NO_INTEGER_CONVERSION
#if __has_include(<stb_vorbis.h>)
#include <stb_vorbis.h>
#else
#include <stb_vorbis.c>
#endif

namespace {

// Offsets in a page's header.
constexpr int PAGE_FLAGS = 5;
constexpr int PAGE_CHECKSUM = 22;
constexpr int PAGE_SEGMENT_COUNT = 26;
constexpr int PAGE_HEADER_SIZE = 27;
constexpr int CONTINUES_PACKET = 1;
constexpr int ENDS_STREAM = 4;
constexpr int FULL_SEGMENT = 255; // a shorter one ends its packet

// An ordinary stereo track needs about a twentieth of this.
constexpr size_t WORKSPACE_SIZE = 4 << 20;

constexpr auto CHECKSUM_STEPS = [] {
    std::array<uint32_t, 256> steps{};
    for (uint32_t byte = 0; byte < steps.size(); ++byte) {
        uint32_t step = byte << 24;
        for (int bit = 0; bit < 8; ++bit)
            step = (step << 1) ^ (step >> 31 ? 0x04C11DB7 : 0);
        steps[byte] = step;
    }
    return steps;
}();

bool ChecksumMatches(ByteSpan page)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < page.size(); ++i) {
        const bool in_checksum = i >= PAGE_CHECKSUM && i < PAGE_SEGMENT_COUNT;
        sum = (sum << 8) ^ CHECKSUM_STEPS[(sum >> 24) ^ (in_checksum ? 0 : page[i])];
    }
    return sum == ByteReader(page.subspan(PAGE_CHECKSUM)).Read<uint32_t>();
}

ByteSpan TakePage(ByteReader& reader)
{
    const int64_t start = reader.Position();
    const ByteSpan segments = reader.Take(reader.Take(PAGE_HEADER_SIZE)[PAGE_SEGMENT_COUNT]);
    reader.Take(std::accumulate(segments.begin(), segments.end(), 0));
    return reader.Slice(start, reader.Position() - start);
}

// The second packet, which begins the second page.
Bytes CommentPacket(ByteSpan file)
{
    ByteReader reader(file);
    TakePage(reader);
    for (Bytes packet;;) {
        const ByteSpan page = TakePage(reader);
        const ByteSpan segments = page.subspan(PAGE_HEADER_SIZE, page[PAGE_SEGMENT_COUNT]);
        Require(AsText(page).starts_with({"OggS\0", 5}) && !segments.empty() &&
                    (page[PAGE_FLAGS] & CONTINUES_PACKET) == !packet.empty(),
                "a page does not follow on");
        ByteReader body(page.subspan(PAGE_HEADER_SIZE + segments.size()));
        for (const uint8_t length : segments) {
            const ByteSpan segment = body.Take(length);
            packet.insert(packet.end(), segment.begin(), segment.end());
            if (length < FULL_SEGMENT)
                return packet;
        }
    }
}

// What the decoder needs for its copy of the comments, whose counts and lengths it believes.
// Nothing when they are not true.
std::optional<size_t> RoomForComments(ByteSpan file)
{
    constexpr int SIGNATURE_SIZE = 7;
    constexpr size_t ROOM_PER_COMMENT = 16; // a pointer, a zero and padding
    try {
        const Bytes packet = CommentPacket(file);
        ByteReader reader(packet);
        reader.Take(SIGNATURE_SIZE);
        reader.Take(reader.Read<uint32_t>()); // the encoder's name
        const auto count = reader.Read<uint32_t>();
        for (uint32_t comment = 0; comment < count; ++comment)
            reader.Take(reader.Read<uint32_t>());
        const size_t room = packet.size() + count * ROOM_PER_COMMENT;
        Require(room <= INT_MAX - WORKSPACE_SIZE, "too long for the decoder");
        return room;
    } catch (const BadData&) {
        return std::nullopt;
    }
}

} // namespace

bool OGG_IsIntact(ByteSpan file)
{
    try {
        Require(file.size() <= INT_MAX, "too long for the decoder");
        for (ByteReader reader(file); reader.Remaining() > 0;) {
            const ByteSpan page = TakePage(reader);
            Require(ChecksumMatches(page), "wrong checksum");
            if (page[PAGE_FLAGS] & ENDS_STREAM) // a tag may follow
                break;
        }
        return true;
    } catch (const BadData&) {
        return false;
    }
}

VorbisDecoder::VorbisDecoder(Bytes file) : file_(std::move(file))
{
    if (const auto room = RoomForComments(file_)) {
        workspace_.resize(WORKSPACE_SIZE + *room);
        const stb_vorbis_alloc memory{workspace_.data(), static_cast<int>(workspace_.size())};
        decoder_.reset(
            stb_vorbis_open_memory(file_.data(), static_cast<int>(file_.size()), &error_, &memory));
    }
    if (!decoder_ && error_ == 0)
        error_ = VORBIS_invalid_stream;
}

void VorbisDecoder::Closer::operator()(stb_vorbis* decoder) const
{
    stb_vorbis_close(decoder);
}

uint32_t VorbisDecoder::Rate() const
{
    return stb_vorbis_get_info(decoder_.get()).sample_rate;
}

int VorbisDecoder::Channels() const
{
    return stb_vorbis_get_info(decoder_.get()).channels;
}

size_t VorbisDecoder::Decode(std::span<float> samples)
{
    const int frames = stb_vorbis_get_samples_float_interleaved(
        decoder_.get(), Channels(), samples.data(), static_cast<int>(samples.size()));
    return static_cast<size_t>(frames) * Channels();
}

void VorbisDecoder::Rewind()
{
    stb_vorbis_seek_start(decoder_.get());
}
