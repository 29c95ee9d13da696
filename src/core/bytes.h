// Raw bytes, and the one bounds-checked reader that every file format is read through.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <vector>

static_assert(
    std::endian::native == std::endian::little,
    "files and messages are little-endian, and are copied to and from memory as they are");

using Bytes = std::vector<uint8_t>;
using ByteSpan = std::span<const uint8_t>;

inline std::string_view AsText(ByteSpan bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

inline ByteSpan AsBytes(std::string_view text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The text before the first zero byte, if there is one.
constexpr std::string_view UpToZero(std::string_view text)
{
    return text.substr(0, text.find('\0'));
}

// To and from the network's byte order.
constexpr uint16_t BigShort(uint16_t value)
{
    return __builtin_bswap16(value);
}

constexpr uint32_t BigLong(uint32_t value)
{
    return __builtin_bswap32(value);
}

// Appends the bytes of a number or a packed record.
template <typename T>
void Append(Bytes& bytes, const T& value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    const size_t start = bytes.size();
    bytes.resize(start + sizeof(T));
    std::memcpy(bytes.data() + start, &value, sizeof(T));
}

// Thrown where a file contradicts itself. The loader catches it and reports it with the file's
// name.
struct BadData : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline void Require(bool sound, const char* complaint)
{
    if (!sound)
        throw BadData(complaint);
}

// Counts and offsets are signed and wide, so that values from a file can be passed unchecked: any
// that is negative or reaches past the end throws BadData, before anything is allocated.
class ByteReader {
public:
    explicit ByteReader(ByteSpan bytes) : bytes_(bytes) {}

    int64_t Position() const { return position_; }
    int64_t Remaining() const { return std::ssize(bytes_) - position_; }

    ByteSpan Slice(int64_t offset, int64_t length) const
    {
        Require(offset >= 0 && length >= 0 && length <= std::ssize(bytes_) - offset, TOO_SHORT);
        return bytes_.subspan(offset, length);
    }

    void Seek(int64_t offset)
    {
        Slice(offset, 0);
        position_ = offset;
    }

    ByteSpan Take(int64_t length)
    {
        const ByteSpan taken = Slice(position_, length);
        position_ += length;
        return taken;
    }

    template <typename T>
    T Read()
    {
        static_assert(std::is_trivially_copyable_v<T>);
        T value;
        std::memcpy(&value, Take(sizeof(T)).data(), sizeof(T));
        return value;
    }

    template <typename T>
    std::vector<T> ReadArray(int64_t count)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        Require(count >= 0 && count <= Remaining() / int64_t{sizeof(T)}, TOO_SHORT);
        std::vector<T> values(count);
        if (count > 0)
            std::memcpy(values.data(), Take(count * sizeof(T)).data(), count * sizeof(T));
        return values;
    }

    // A zero-padded field, which its text may fill completely.
    std::string_view ReadName(int64_t width) { return UpToZero(AsText(Take(width))); }

private:
    static constexpr const char* TOO_SHORT = "an offset or a size points outside the data";

    ByteSpan bytes_;
    int64_t position_ = 0;
};
