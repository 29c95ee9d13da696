// Files and folders on POSIX systems.
#include "system/files.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

// Hands paths unchanged to the C library and POSIX, and reports failure through the return value:
// a null stream, false, nothing or an empty list. Only removal reports nothing.
std::FILE* Sys_OpenFile(const std::string& path, const char* mode)
{
    return std::fopen(path.c_str(), mode);
}

std::optional<FileTime> Sys_FileTime(const std::string& path)
{
    struct stat status {};
    // stat follows symbolic links, so a link to a regular file counts as one.
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return FileTime{status.st_mtim.tv_sec, static_cast<int32_t>(status.st_mtim.tv_nsec)};
}

bool Sys_SetFileTime(const std::string& path, FileTime time)
{
    // UTIME_OMIT leaves the time of the last read as it was.
    const timespec times[2] = {{0, UTIME_OMIT}, {time.seconds, time.nanoseconds}}; // read, written
    return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

bool Sys_SyncFile(std::FILE* stream)
{
    // fsync covers only what has left the stream's own buffer, so buffered data needs an fflush
    // first.
    return fsync(fileno(stream)) == 0;
}

bool Sys_ReplaceFile(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0;
}

void Sys_RemoveFile(const std::string& path)
{
    unlink(path.c_str());
}

std::vector<std::string> Sys_FindFilesInDirectory(const std::string& path)
{
    std::vector<std::string> names;
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(opendir(path.c_str()), closedir);
    // A folder that cannot be opened gives no entries. The names include "." and "..".
    while (const dirent* entry = folder ? readdir(folder.get()) : nullptr)
        names.emplace_back(entry->d_name);
    std::ranges::sort(names);
    return names;
}
