// Files and folders on Windows, through the wide calls so that any name works.
#include "system/files.h"

#include "system/windows/win32.h"

#include <algorithm>
#include <io.h>
#include <sys/stat.h>

std::FILE* Sys_OpenFile(const std::string& path, const char* mode)
{
    return _wfopen(ToUtf16(path).c_str(), ToUtf16(mode).c_str());
}

std::optional<int64_t> Sys_FileTime(const std::string& path)
{
    struct _stat64 status {};
    if (_wstat64(ToUtf16(path).c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return status.st_mtime;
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
