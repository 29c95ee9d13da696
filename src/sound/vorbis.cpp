// The one file that sees stb_vorbis, whose macros clash with the system's headers.
#include "sound/vorbis.h"

#include <array>
#include <bit>
#include <climits>
#include <cmath>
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
constexpr size_t PACKET_SIGNATURE_SIZE = 7;

// An ordinary stereo track needs about a twentieth of this.
constexpr size_t WORKSPACE_SIZE = 4 << 20;

// Entry b is what is left of a byte b in the top eight bits once all eight have been shifted out,
// with the constant mixed in for each 1 that leaves. This lets ChecksumMatches go a byte at a
// time. Entry 1 reaches the top bit after seven shifts, and the eighth leaves just the constant,
// 0x04C11DB7.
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
        // The checksum was computed with its own four bytes, 22 to 25, taken as zero.
        const bool in_checksum = i >= PAGE_CHECKSUM && i < PAGE_SEGMENT_COUNT;
        sum = (sum << 8) ^ CHECKSUM_STEPS[(sum >> 24) ^ (in_checksum ? 0 : page[i])];
    }
    return sum == ByteReader(page.subspan(PAGE_CHECKSUM)).Read<uint32_t>();
}

ByteSpan TakePage(ByteReader& reader)
{
    const int64_t start = reader.Position();
    // The header's last byte says how many segment lengths follow, and their sum is the size of
    // the body. Two segments of 255 and 10 make a page of 27 + 2 + 265 = 294 bytes. Both callers
    // count on the reader throwing BadData when the file ends too soon.
    const ByteSpan segments = reader.Take(reader.Take(PAGE_HEADER_SIZE)[PAGE_SEGMENT_COUNT]);
    reader.Take(std::accumulate(segments.begin(), segments.end(), 0));
    return reader.Slice(start, reader.Position() - start);
}

// The comments and the set-up: the two packets that follow the first page.
std::array<Bytes, 2> HeaderPackets(ByteSpan file)
{
    ByteReader reader(file);
    TakePage(reader);
    std::array<Bytes, 2> packets;
    for (auto packet = packets.begin();;) {
        const ByteSpan page = TakePage(reader);
        const ByteSpan segments = page.subspan(PAGE_HEADER_SIZE, page[PAGE_SEGMENT_COUNT]);
        // The length 5 is spelled out because the text contains a zero byte. The flag may be
        // compared with a bool only because CONTINUES_PACKET is 1: a page must claim to continue a
        // packet exactly when one has been begun.
        Require(AsText(page).starts_with({"OggS\0", 5}) && !segments.empty() &&
                    (page[PAGE_FLAGS] & CONTINUES_PACKET) == !packet->empty(),
                "a page does not follow on");
        ByteReader body(page.subspan(PAGE_HEADER_SIZE + segments.size()));
        for (const uint8_t length : segments) {
            const ByteSpan segment = body.Take(length);
            packet->insert(packet->end(), segment.begin(), segment.end());
            // A packet of 600 bytes is stored as 255, 255 and 90, and one of exactly 255 as 255
            // and 0, so a packet always ends with a short segment. The iterator advances only
            // there.
            if (length < FULL_SEGMENT && ++packet == packets.end())
                return packets;
        }
    }
}

// Returns how much memory the decoder needs for its copy of them.
size_t CheckComments(ByteSpan packet)
{
    constexpr size_t ROOM_PER_COMMENT = 16; // a pointer, a zero and padding
    ByteReader reader(packet);
    reader.Take(PACKET_SIGNATURE_SIZE);
    reader.Take(reader.Read<uint32_t>()); // the encoder's name
    const auto count = reader.Read<uint32_t>();
    // Each comment uses up at least the four bytes of its length, so a count larger than the
    // packet can hold fails here, before it is multiplied below.
    for (uint32_t comment = 0; comment < count; ++comment)
        reader.Take(reader.Read<uint32_t>());
    return packet.size() + count * ROOM_PER_COMMENT;
}

// Lowest bit first.
class BitReader {
public:
    explicit BitReader(ByteSpan bytes) : bytes_(bytes) {}

    void Skip(size_t count)
    {
        position_ += count;
        Require(position_ <= bytes_.size() * 8, "a packet is cut short");
    }

    size_t Read(size_t count)
    {
        // Checks and moves first, then collects the bits backwards from the new position, so that
        // the last one read becomes the highest. Reading 3 bits of a byte 6 gives 1, 1, 0, which
        // is 6 again.
        Skip(count);
        size_t value = 0;
        for (size_t bit = position_; count-- > 0;) {
            --bit;
            value = value << 1 | (bytes_[bit / 8] >> bit % 8 & 1);
        }
        return value;
    }

private:
    ByteSpan bytes_;
    size_t position_ = 0;
};

void SkipCodeLengths(BitReader& bits, size_t entries)
{
    constexpr int LENGTH_BITS = 5;
    if (const bool ordered = bits.Read(1); ordered) {
        bits.Skip(LENGTH_BITS);
        // Each number read is a run of entries that share a length, in just enough bits for the
        // entries left: 4 bits while 10 are left, 2 bits once 2 are. Even a run of zero uses a
        // bit, so the loop cannot outlast the packet.
        for (size_t done = 0; done < entries;)
            done += bits.Read(std::bit_width(entries - done));
        return;
    }
    // In a sparse book a bit before each entry tells whether a length follows.
    const bool sparse = bits.Read(1);
    for (size_t entry = 0; entry < entries; ++entry) {
        if (!sparse || bits.Read(1))
            bits.Skip(LENGTH_BITS);
    }
}

// The side of the largest cube of that many dimensions that has at most `entries` points.
size_t LatticeSide(size_t entries, size_t dimensions)
{
    size_t side = 1;
    // For 81 entries in 4 dimensions the side is 3, as 3^4 is 81 and 4^4 is 256. With 0 dimensions
    // this would never end; CheckCodebook has ruled that out.
    while (std::pow(side + 1, dimensions) <= static_cast<double>(entries))
        ++side;
    // The next larger cube has to fit an int as well. A single entry passes with 30 dimensions,
    // but not with 31, where 2^31 is one too many.
    Require(std::pow(side + 1, dimensions) <= INT_MAX, "a codebook has too many dimensions");
    return side;
}

// Has to consume exactly one codebook, since the next one begins at the following bit.
void CheckCodebook(BitReader& bits)
{
    constexpr size_t NO_VECTORS = 0;
    constexpr size_t LATTICE = 1;
    bits.Skip(24); // the signature
    const size_t dimensions = bits.Read(16);
    const size_t entries = bits.Read(24);
    SkipCodeLengths(bits, entries);
    const size_t kind = bits.Read(4);
    if (kind == NO_VECTORS)
        return;
    const size_t floats = entries * dimensions;
    Require(floats > 0 && floats <= WORKSPACE_SIZE / sizeof(float), "a codebook has a bad size");
    bits.Skip(64); // the least value, and the step
    const size_t value_bits = bits.Read(4) + 1;
    // A lattice stores only the values along one side, the other kind one for every float. With
    // 4-bit values, 81 entries of 4 dimensions take 1 + 4 * 3 = 13 bits as a lattice, and 1 + 4 *
    // 324 = 1297 otherwise.
    bits.Skip(1 + value_bits * (kind == LATTICE ? LatticeSide(entries, dimensions) : floats));
}

// The decoder believes the counts in the headers, and multiplies them until they overflow. So they
// are checked here first. Nothing when the decoder must not see the file.
std::optional<size_t> WorkspaceSizeFor(ByteSpan file)
{
    try {
        const auto [comments, setup] = HeaderPackets(file);
        const size_t size = WORKSPACE_SIZE + CheckComments(comments);
        Require(size <= INT_MAX, "too long for the decoder");
        BitReader bits(setup);
        bits.Skip(PACKET_SIGNATURE_SIZE * 8);
        // The count is stored less one, so there is at least one book.
        for (size_t books = bits.Read(8) + 1; books > 0; --books)
            CheckCodebook(bits);
        return size;
    } catch (const BadData&) {
        return std::nullopt;
    }
}

} // namespace

bool OGG_IsIntact(ByteSpan file)
{
    try {
        Require(file.size() <= INT_MAX, "too long for the decoder");
        // An empty file has no page that could fail, so the answer for it is true. The constructor
        // reports an error for it instead, as it finds no headers.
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
    if (const auto size = WorkspaceSizeFor(file_)) {
        // The decoder works inside this buffer and reads straight from `file_`, so neither may be
        // resized while it is open.
        workspace_.resize(*size);
        const stb_vorbis_alloc memory{workspace_.data(), static_cast<int>(workspace_.size())};
        decoder_.reset(
            stb_vorbis_open_memory(file_.data(), static_cast<int>(file_.size()), &error_, &memory));
    }
    // When the headers were refused the decoder was never called and left no code, so one is set
    // here for Error() to report.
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
    // The library takes the room in floats but returns frames per channel. Room for 8192 stereo
    // floats yields up to 4096 frames, which is turned back into 8192.
    const int frames = stb_vorbis_get_samples_float_interleaved(
        decoder_.get(), Channels(), samples.data(), static_cast<int>(samples.size()));
    return static_cast<size_t>(frames) * Channels();
}

void VorbisDecoder::Rewind()
{
    stb_vorbis_seek_start(decoder_.get());
}
