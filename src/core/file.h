// Open files, and the one way to replace a file that a player would miss.
#pragma once

#include "core/bytes.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

// A file of the operating system, closed with the object. False when it is not open.
class File {
public:
    File() = default;
    File(const std::string& path, const char* mode);

    explicit operator bool() const { return stream_ != nullptr; }

    // Each returns whether all of it happened.
    [[nodiscard]] bool Read(std::span<uint8_t> into);
    [[nodiscard]] bool Write(ByteSpan data);
    [[nodiscard]] bool Seek(int64_t offset);
    [[nodiscard]] bool Flush();
    [[nodiscard]] bool Sync();
    [[nodiscard]] bool Close(); // false as well when any earlier write failed

    int64_t Length(); // -1 when it cannot be told

private:
    struct Closer {
        void operator()(std::FILE* stream) const { std::fclose(stream); }
    };
    std::unique_ptr<std::FILE, Closer> stream_;
};

// A whole file by its path, not through the search path.
std::optional<Bytes> COM_ReadWholeFile(const std::string& path);

enum class WriteResult { Written, CannotOpen, CannotWrite };

// Writes beside `path` and renames over it. However that fails or is interrupted, `path` is the old
// file or the new one, whole.
[[nodiscard]] WriteResult COM_ReplaceFile(const std::string& path, ByteSpan data);
