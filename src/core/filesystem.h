// The search path: the game folders and their PACK archives, newest first, through which all game
// data is read.
#pragma once

#include "core/file.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The folder added last, which receives whatever the engine writes.
inline std::string com_gamedir;

// A loose file or an archive's entry, with a read position of its own.
class GameFile {
public:
    GameFile(std::shared_ptr<File> file, int64_t start, int64_t length);

    int64_t Remaining() const { return end_ - position_; }

    // False when that many bytes are not left, or cannot be read.
    [[nodiscard]] bool Read(std::span<uint8_t> into);

private:
    std::shared_ptr<File> file_;
    int64_t position_;
    int64_t end_;
};

// Whether the debugger output tells of a missing file.
enum class IfMissing { Report, Quiet };

// Builds the search path from the command line and registers "path".
void COM_InitFilesystem();

// Names are case-sensitive, and one that could lead out of the game folders is never found.
std::optional<GameFile> COM_FindFile(std::string_view name, IfMissing missing = IfMissing::Report);
// The whole of a file so found, read under the busy disc. What the engine itself writes, a save, a
// config or a recording of traffic, lies at a path of its own and is read with COM_ReadWholeFile.
std::optional<Bytes> COM_LoadFile(std::string_view name, IfMissing missing = IfMissing::Report);

// Writes a file in the game directory, as COM_ReplaceFile does.
[[nodiscard]] bool COM_WriteFile(std::string_view name, ByteSpan data);

// Appends the extension, as in ".sav", when the last component of the path has no dot.
std::string COM_DefaultExtension(std::string path, std::string_view extension);

// The names "music/track*.ogg" of the first folder or archive that has any.
std::vector<std::string> FindAllFiles();
