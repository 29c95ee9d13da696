// Streams with checked reads and writes, and whole files.
#include "core/file.h"

#include "system/files.h"

// Wraps a C stream that closes with its object, and builds whole-file reading and replacement on
// it. COM_ReplaceFile writes a draft, syncs and closes it, and then moves it over the target.
File::File(const std::string& path, const char* mode) : stream_(Sys_OpenFile(path, mode)) {}

bool File::Read(std::span<uint8_t> into)
{
    // An empty span succeeds without touching the stream; a short read counts as failure.
    return into.empty() || std::fread(into.data(), 1, into.size(), stream_.get()) == into.size();
}

bool File::Write(ByteSpan data)
{
    return data.empty() || std::fwrite(data.data(), 1, data.size(), stream_.get()) == data.size();
}

bool File::Seek(int64_t offset)
{
    return fseeko(stream_.get(), offset, SEEK_SET) == 0;
}

bool File::Flush()
{
    return std::fflush(stream_.get()) == 0;
}

bool File::Sync()
{
    // Flushing comes first, since bytes still in the stream's own buffer are unknown to the
    // system.
    return Flush() && Sys_SyncFile(stream_.get());
}

bool File::Close()
{
    if (!stream_)
        return false;
    // The error flag must be read before fclose frees the stream; release() then keeps the
    // destructor from closing it twice.
    const bool intact = !std::ferror(stream_.get());
    return std::fclose(stream_.release()) == 0 && intact;
}

int64_t File::Length()
{
    const int64_t position = ftello(stream_.get());
    if (position < 0 || fseeko(stream_.get(), 0, SEEK_END) != 0)
        return -1;
    const int64_t length = ftello(stream_.get());
    // The old position is restored, so measuring does not disturb reading.
    return Seek(position) ? length : -1;
}

std::optional<Bytes> COM_ReadWholeFile(const std::string& path)
{
    if (!Sys_FileTime(path)) // a folder opens too, and claims an enormous length
        return std::nullopt;
    File file(path, "rb");
    const int64_t length = file ? file.Length() : -1;
    if (length < 0)
        return std::nullopt;

    Bytes data(length);
    if (!file.Read(data))
        return std::nullopt;
    return data;
}

WriteResult COM_ReplaceFile(const std::string& path, ByteSpan data)
{
    const std::string draft_path = path + ".tmp";
    File draft(draft_path, "wb");
    if (!draft)
        return WriteResult::CannotOpen;

    const bool written = draft.Write(data) && draft.Sync();
    // Close stands first so that it runs even after a failed write, before the draft is moved or
    // removed.
    if (draft.Close() && written && Sys_ReplaceFile(draft_path, path))
        return WriteResult::Written;
    Sys_RemoveFile(draft_path);
    return WriteResult::CannotWrite;
}
