// Files and folders of the operating system. Paths are UTF-8 on every platform.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

std::FILE* Sys_OpenFile(const std::string& path, const char* mode);

// When a file was last written: seconds since 1970, negative before it, and the nanoseconds into
// that second. Whole seconds alone would make a file written twice within one second look
// unchanged, and a count of nanoseconds would end in 2262, long before the systems' own times do.
struct FileTime {
    int64_t seconds = 0;
    int32_t nanoseconds = 0; // 0 to 999'999'999

    bool operator==(const FileTime&) const = default;
    bool operator<(const FileTime& later) const
    {
        return seconds < later.seconds ||
               (seconds == later.seconds && nanoseconds < later.nanoseconds);
    }
};

// As finely as the file system keeps it; nothing for a folder or a missing file.
std::optional<FileTime> Sys_FileTime(const std::string& path);

// Dates a regular file as written at that time, or as near to it as its file system can keep.
bool Sys_SetFileTime(const std::string& path, FileTime time);

// Returns once what was written to the stream has reached the disk.
bool Sys_SyncFile(std::FILE* stream);

// Renames `from` over `to` in one step: `to` is never missing or half written.
bool Sys_ReplaceFile(const std::string& from, const std::string& to);

void Sys_RemoveFile(const std::string& path);

// The names in a folder, sorted by their bytes. The system's own order differs from disk to disk
// and between systems, and would change which track a number plays.
std::vector<std::string> Sys_FindFilesInDirectory(const std::string& path);
