// Files and folders on Windows, through the wide calls so that any name works.
#include "system/files.h"

#include "system/windows/win32.h"

#include <algorithm>
#include <cstdint>
#include <io.h>

// Turns UTF-8 paths into UTF-16 for the system's calls, and the names it finds back into UTF-8.
// File times are seconds from 1970 plus nanoseconds to the caller, but a single count of steps to
// the system. Sys_FileTime and Sys_SetFileTime convert with the same constants, so a time that was
// read can be set again exactly.
std::FILE* Sys_OpenFile(const std::string& path, const char* mode)
{
    return _wfopen(ToUtf16(path).c_str(), ToUtf16(mode).c_str());
}

namespace {

// The file's own time counts in steps of 100 ns from 1601; the C library's status has whole
// seconds only.
constexpr int64_t STEPS_PER_SECOND = 10'000'000;
constexpr int32_t NANOSECONDS_PER_STEP = 100;
// The 134774 days from 1601 to 1970, at 86400 seconds each.
constexpr int64_t SECONDS_TO_1970 = 11'644'473'600;
// The last second whose steps, fraction included, fit in an int64_t; the 1 taken off leaves room
// for the fraction.
constexpr int64_t LAST_SECOND = INT64_MAX / STEPS_PER_SECOND - SECONDS_TO_1970 - 1;

} // namespace

std::optional<FileTime> Sys_FileTime(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA status{};
    if (!GetFileAttributesExW(ToUtf16(path).c_str(), GetFileExInfoStandard, &status) ||
        (status.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)))
        return std::nullopt;
    const FILETIME written = status.ftLastWriteTime;
    const uint64_t steps = uint64_t{written.dwHighDateTime} << 32 | written.dwLowDateTime;
    // For example, 116444736015000000 steps are 11644473601 seconds and 5000000 steps, giving
    // second 1 and 500000000 nanoseconds. Before 1970 the seconds are negative, but the
    // nanoseconds still count forward.
    return FileTime{static_cast<int64_t>(steps / STEPS_PER_SECOND) - SECONDS_TO_1970,
                    static_cast<int32_t>(steps % STEPS_PER_SECOND) * NANOSECONDS_PER_STEP};
}

bool Sys_SetFileTime(const std::string& path, FileTime time)
{
    if (time.seconds < -SECONDS_TO_1970 || time.seconds > LAST_SECOND) // the steps cannot count it
        return false;
    // The system cannot hold less than a step, so 250 nanoseconds become 2 steps.
    const auto steps = static_cast<uint64_t>((time.seconds + SECONDS_TO_1970) * STEPS_PER_SECOND +
                                             time.nanoseconds / NANOSECONDS_PER_STEP);
    const FILETIME written{static_cast<DWORD>(steps), static_cast<DWORD>(steps >> 32)};

    // Asks only for the right to change attributes and shares everything, so other programs' open
    // handles seldom stand in the way.
    const HANDLE file = CreateFileW(ToUtf16(path).c_str(), FILE_WRITE_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    // The null pointers leave the times of creation and last access alone.
    const bool set = SetFileTime(file, nullptr, nullptr, &written);
    CloseHandle(file);
    return set;
}

bool Sys_SyncFile(std::FILE* stream)
{
    // Reaches only what has left the stream's own buffer, so buffered data needs an fflush first.
    return _commit(_fileno(stream)) == 0;
}

bool Sys_ReplaceFile(const std::string& from, const std::string& to)
{
    // Write-through holds the call back until the move is on the disk. Copying is not allowed for,
    // so a move to another volume fails.
    return MoveFileExW(ToUtf16(from).c_str(), ToUtf16(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

void Sys_RemoveFile(const std::string& path)
{
    DeleteFileW(ToUtf16(path).c_str());
}

std::vector<std::string> Sys_FindFilesInDirectory(const std::string& path)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW(ToUtf16(path + "\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    // FindFirstFileW has already filled in the first entry, so it is taken before asking for the
    // next. Folders are listed too, "." and ".." among them.
    do {
        names.push_back(ToUtf8(entry.cFileName));
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    std::ranges::sort(names);
    return names;
}
