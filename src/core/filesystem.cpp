// Builds the search path, reads the directories of PACK archives, and finds files in both.
#include "core/filesystem.h"

#include "core/arguments.h"
#include "core/command.h"
#include "core/console.h"
#include "core/error.h"
#include "core/hooks.h"
#include "system/files.h"

#include <algorithm>
#include <deque>

namespace {

constexpr int PACK_HEADER_SIZE = 12;
constexpr int PACK_ENTRY_SIZE = 64;
constexpr int PACK_NAME_SIZE = 56;

struct PackEntry {
    std::string name;
    int32_t filepos = 0;
    int32_t filelen = 0;
};

// An archive, which stays open for the run, or else a folder.
struct SearchPath {
    std::string path;
    std::shared_ptr<File> archive;
    std::vector<PackEntry> files;
};

struct {
    std::deque<SearchPath> search_path; // searched from the front
    std::string cachedir;               // empty when there is none
    bool proghack = false;
} filesystem;

Bytes ReadRange(File& file, int64_t offset, int64_t length)
{
    Require(offset >= 0 && length >= 0 && offset + length <= file.Length(),
            "its directory lies outside the archive");
    Bytes data(length);
    Require(file.Seek(offset) && file.Read(data), "it cannot be read");
    return data;
}

std::vector<PackEntry> ReadDirectory(File& archive, ByteReader header)
{
    const auto offset = header.Read<int32_t>();
    const auto length = header.Read<int32_t>();
    const Bytes directory = ReadRange(archive, offset, length);
    const int64_t archive_length = archive.Length();

    ByteReader reader(directory);
    std::vector<PackEntry> files(length / PACK_ENTRY_SIZE);
    for (PackEntry& entry : files) {
        entry.name = reader.ReadName(PACK_NAME_SIZE);
        entry.filepos = reader.Read<int32_t>();
        entry.filelen = reader.Read<int32_t>();
        Require(entry.filepos >= 0 && entry.filelen >= 0 &&
                    int64_t{entry.filepos} + entry.filelen <= archive_length,
                "an entry lies outside the archive");
    }
    return files;
}

// Puts an archive at the head of the search path. False when it cannot be opened.
bool COM_LoadPackFile(const std::string& path)
{
    if (!Sys_FileTime(path))
        return false;
    SearchPath pack{path, std::make_shared<File>(path, "rb")};
    if (!*pack.archive)
        return false;

    std::array<uint8_t, PACK_HEADER_SIZE> header{};
    if (!pack.archive->Read(header) || !AsText(header).starts_with("PACK"))
        Sys_Error("%s is not a packfile", path.c_str());
    try {
        pack.files = ReadDirectory(*pack.archive, ByteReader(ByteSpan(header).subspan(4)));
    } catch (const BadData& fault) {
        Sys_Error("%s is a damaged packfile: %s", path.c_str(), fault.what());
    }

    Con_Printf("Added packfile %s (%i files)\n", path.c_str(), static_cast<int>(pack.files.size()));
    filesystem.search_path.push_front(std::move(pack));
    return true;
}

void COM_AddGameDirectory(const std::string& dir)
{
    com_gamedir = dir;
    filesystem.search_path.push_front({dir});
    int number = 0;
    while (COM_LoadPackFile(dir + "/pak" + std::to_string(number) + ".pak"))
        ++number;
}

// "-path" names every folder and archive itself, up to the next option or command.
void ReplaceSearchPath(size_t first_argument)
{
    filesystem.search_path.clear();
    for (const std::string& path : std::span(com_argv).subspan(first_argument)) {
        if (path.starts_with('+') || path.starts_with('-'))
            break;
        if (!path.ends_with(".pak"))
            filesystem.search_path.push_front({path});
        else if (!COM_LoadPackFile(path))
            Sys_Error("Couldn't load packfile: %s", path.c_str());
    }
}

bool HasDrive(std::string_view path)
{
    return path.size() >= 2 && path[1] == ':';
}

// Whether a name stays inside the folder that it is joined to. Names come from servers and maps.
bool IsContainedName(std::string_view name)
{
    std::string path(name);
    std::replace(path.begin(), path.end(), '\\', '/');
    return !path.starts_with('/') && !HasDrive(path) && path.find('\0') == std::string::npos &&
           ('/' + path + '/').find("/../") == std::string::npos;
}

// Atomic, so that an interrupted copy leaves the one before it whole.
bool COM_CopyFile(const std::string& source, const std::string& destination)
{
    const auto data = COM_ReadWholeFile(source);
    return data && COM_ReplaceFile(destination, *data) == WriteResult::Written;
}

// A time in whole seconds may come from a file system that keeps no finer, or only every other
// second (FAT), and a file written again within that span keeps its time.
constexpr int64_t COARSE_TICK_SECONDS = 2;

// Whether a copy made at `copied` came after every write that could have left its original dated
// `written`. The two are compared at the coarser of their precisions.
bool CopiedAfterLastWrite(FileTime written, FileTime copied)
{
    if (written.nanoseconds != 0 && copied.nanoseconds != 0)
        return written < copied;
    // As unsigned numbers, so that the difference cannot overflow.
    return copied.seconds > written.seconds &&
           static_cast<uint64_t>(copied.seconds) - static_cast<uint64_t>(written.seconds) >=
               COARSE_TICK_SECONDS;
}

// A date that the original does not have, at any file system's precision.
FileTime OtherThan(FileTime written)
{
    written.seconds += written.seconds < 0 ? COARSE_TICK_SECONDS : -COARSE_TICK_SECONDS;
    return written;
}

// The file's copy in the cache directory, brought up to date; or the file itself, when the cache
// has no folder for it or cannot be written. A copy carries its original's date, and any other
// date on either means that the original has changed since, to a newer file or to an older one.
// A copy made within its original's last tick carries another date, so the next look copies again.
std::string CachedCopy(const std::string& path, FileTime written)
{
    std::string copy = filesystem.cachedir + path.substr(HasDrive(path) ? 2 : 0);
    if (Sys_FileTime(copy) == written)
        return copy;
    if (!COM_CopyFile(path, copy))
        return path;
    const std::optional<FileTime> copied = Sys_FileTime(copy);
    const bool lasting = copied && CopiedAfterLastWrite(written, *copied);
    if (!Sys_SetFileTime(copy, lasting ? written : OtherThan(written))) {
        Sys_RemoveFile(copy); // its own date could pass for the original's
        return path;
    }
    return copy;
}

std::optional<GameFile> FindInArchive(const SearchPath& pack, const std::string& name)
{
    const auto entry = std::find_if(pack.files.begin(), pack.files.end(),
                                    [&](const PackEntry& file) { return file.name == name; });
    if (entry == pack.files.end())
        return std::nullopt;
    Sys_Printf("PackFile: %s : %s\n", pack.path.c_str(), name.c_str());
    return GameFile(pack.archive, entry->filepos, entry->filelen);
}

std::optional<GameFile> FindInFolder(const SearchPath& folder, const std::string& name)
{
    std::string path = folder.path + '/' + name;
    const auto written = Sys_FileTime(path);
    if (!written)
        return std::nullopt;
    if (!filesystem.cachedir.empty())
        path = CachedCopy(path, *written);

    Sys_Printf("FindFile: %s\n", path.c_str());
    const auto file = std::make_shared<File>(path, "rb");
    const int64_t length = *file ? file->Length() : -1;
    if (length < 0)
        return std::nullopt;
    return GameFile(file, 0, length);
}

std::vector<std::string> MusicTracksIn(const SearchPath& place)
{
    std::vector<std::string> names;
    for (const PackEntry& entry : place.files)
        names.push_back(entry.name);
    if (!place.archive) {
        for (const std::string& name : Sys_FindFilesInDirectory(place.path + "/music"))
            names.push_back("music/" + name);
    }
    std::erase_if(names, [](const std::string& name) {
        return !StartsWithNoCase(name, "music/track") || !EndsWithNoCase(name, ".ogg");
    });
    return names;
}

void COM_Path_f()
{
    Con_Printf("Current search path:\n");
    for (const SearchPath& place : filesystem.search_path) {
        if (place.archive)
            Con_Printf("%s (%i files)\n", place.path.c_str(), static_cast<int>(place.files.size()));
        else
            Con_Printf("%s\n", place.path.c_str());
    }
}

} // namespace

GameFile::GameFile(std::shared_ptr<File> file, int64_t start, int64_t length)
    : file_(std::move(file)), position_(start), end_(start + length)
{
}

bool GameFile::Read(std::span<uint8_t> into)
{
    // An archive's entries share its stream, so every read seeks.
    if (std::ssize(into) > Remaining() || !file_->Seek(position_) || !file_->Read(into))
        return false;
    position_ += std::ssize(into);
    return true;
}

void COM_InitFilesystem()
{
    Cmd_AddCommand("path", COM_Path_f);

    std::string basedir = ".";
    if (const std::string* given = COM_ParmValue("-basedir"))
        basedir = *given;
    if (basedir.ends_with('/') || basedir.ends_with('\\'))
        basedir.pop_back();

    if (const std::string* given = COM_ParmValue("-cachedir"); given && !given->starts_with('-'))
        filesystem.cachedir = *given;

    COM_AddGameDirectory(basedir + "/kx1");
    if (COM_CheckParm("-kavel"))
        COM_AddGameDirectory(basedir + "/kavel");
    if (COM_CheckParm("-zintaric"))
        COM_AddGameDirectory(basedir + "/zintaric");
    if (const std::string* game = COM_ParmValue("-game"))
        COM_AddGameDirectory(basedir + '/' + *game);

    if (const int option = COM_CheckParm("-path"))
        ReplaceSearchPath(option + 1);
    filesystem.proghack = COM_CheckParm("-proghack") != 0;
}

std::optional<GameFile> COM_FindFile(std::string_view name, IfMissing missing)
{
    const std::string wanted(name);
    if (IsContainedName(name)) {
        const size_t first = filesystem.proghack && name == "progs.dat" ? 1 : 0;
        for (size_t i = first; i < filesystem.search_path.size(); ++i) {
            const SearchPath& place = filesystem.search_path[i];
            if (auto file =
                    place.archive ? FindInArchive(place, wanted) : FindInFolder(place, wanted))
                return file;
        }
    }
    if (missing == IfMissing::Report)
        Sys_Printf("FindFile: can't find %s\n", wanted.c_str());
    return std::nullopt;
}

std::optional<Bytes> COM_LoadFile(std::string_view name, IfMissing missing)
{
    auto file = COM_FindFile(name, missing);
    if (!file)
        return std::nullopt;

    Bytes data(file->Remaining());
    core_hooks.load_began();
    const bool whole = file->Read(data);
    core_hooks.load_ended();
    if (!whole)
        return std::nullopt;
    return data;
}

bool COM_WriteFile(std::string_view name, ByteSpan data)
{
    const std::string path = com_gamedir + '/' + std::string(name);
    const bool written = COM_ReplaceFile(path, data) == WriteResult::Written;
    Sys_Printf(written ? "COM_WriteFile: %s\n" : "COM_WriteFile: failed on %s\n", path.c_str());
    return written;
}

std::string COM_DefaultExtension(std::string path, std::string_view extension)
{
    const size_t last = path.find_last_of("./\\");
    if (last == std::string::npos || path[last] != '.')
        path += extension;
    return path;
}

std::vector<std::string> FindAllFiles()
{
    for (const SearchPath& place : filesystem.search_path) {
        if (auto tracks = MusicTracksIn(place); !tracks.empty())
            return tracks;
    }
    Sys_Printf("FindAllFiles: can't find track*.ogg\n");
    return {};
}
