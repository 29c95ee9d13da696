// Decodes an Ogg Vorbis file held in memory.
#pragma once

#include "core/bytes.h"

#include <memory>

struct stb_vorbis;

// Whether every page, up to the end of the stream, is complete and has the right checksum. The
// decoder checks neither, and is not safe on garbage. This catches damage, though not malice.
bool OGG_IsIntact(ByteSpan file);

class VorbisDecoder {
public:
    explicit VorbisDecoder(Bytes file);

    // The decoder's error code. Unless it is 0, nothing else may be called.
    int Error() const { return error_; }

    uint32_t Rate() const;
    int Channels() const;

    // Fills `samples` with interleaved frames, and returns how many floats that took: fewer than
    // there is room for only at the end.
    size_t Decode(std::span<float> samples);
    void Rewind();

private:
    struct Closer {
        void operator()(stb_vorbis* decoder) const;
    };

    Bytes file_;
    std::vector<char> workspace_; // all the decoder's memory, so that no file can make it take more
    int error_ = 0;
    std::unique_ptr<stb_vorbis, Closer> decoder_;
};
