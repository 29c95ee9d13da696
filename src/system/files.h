// Files and folders of the operating system. Paths are UTF-8 on every platform.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

std::FILE* Sys_OpenFile(const std::string& path, const char* mode);

// When a regular file was last written, in nanoseconds since 1970 and as finely as the file system
// keeps it; nothing for a folder or a missing file. Whole seconds would make a file written twice
// within one second look unchanged.
std::optional<int64_t> Sys_FileTime(const std::string& path);

// Returns once what was written to the stream has reached the disk.
bool Sys_SyncFile(std::FILE* stream);

// Renames `from` over `to` in one step: `to` is never missing or half written.
bool Sys_ReplaceFile(const std::string& from, const std::string& to);

void Sys_RemoveFile(const std::string& path);

// The names in a folder, sorted by their bytes. The system's own order differs from disk to disk
// and between systems, and would change which track a number plays.
std::vector<std::string> Sys_FindFilesInDirectory(const std::string& path);
