// Files and folders on Windows, through the wide calls so that any name works.
#include "system/files.h"

#include "system/windows/win32.h"

#include <algorithm>
#include <io.h>

std::FILE* Sys_OpenFile(const std::string& path, const char* mode)
{
    return _wfopen(ToUtf16(path).c_str(), ToUtf16(mode).c_str());
}

// The C library's status has whole seconds only; the file's own time counts in 100 ns steps.
std::optional<int64_t> Sys_FileTime(const std::string& path)
{
    constexpr int64_t STEPS_TO_1970 = 116'444'736'000'000'000; // from 1601, where the steps begin
    constexpr int64_t NANOSECONDS_PER_STEP = 100;

    WIN32_FILE_ATTRIBUTE_DATA status{};
    if (!GetFileAttributesExW(ToUtf16(path).c_str(), GetFileExInfoStandard, &status) ||
        (status.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)))
        return std::nullopt;
    const FILETIME written = status.ftLastWriteTime;
    const auto steps =
        static_cast<int64_t>(uint64_t{written.dwHighDateTime} << 32 | written.dwLowDateTime);
    return (steps - STEPS_TO_1970) * NANOSECONDS_PER_STEP;
}

bool Sys_SyncFile(std::FILE* stream)
{
    return _commit(_fileno(stream)) == 0;
}

bool Sys_ReplaceFile(const std::string& from, const std::string& to)
{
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
    do {
        names.push_back(ToUtf8(entry.cFileName));
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    std::ranges::sort(names);
    return names;
}
