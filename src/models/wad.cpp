// Reads gfx.wad once and finds its lumps by name.
#include "models/wad.h"

#include "core/error.h"
#include "core/filesystem.h"

#include <unordered_map>

namespace {

// Loads the archive whole and maps lower-case lump names to spans of its bytes. W_LoadWadFile must
// run before W_GetLumpinfo, which stops with an error for any name while the map is empty. The
// spans own nothing, so wad.file must not be changed once the directory has been read.
constexpr const char* FILE_NAME = "gfx.wad";
constexpr std::string_view MAGIC = "WAD2";
constexpr size_t NAME_LENGTH = 16;

struct FileEntry {
    int32_t offset;
    int32_t disksize;
    int32_t size;
    std::array<uint8_t, 4> unused; // type, compression and padding
    std::array<char, NAME_LENGTH> name;
};

static_assert(sizeof(FileEntry) == 32);

struct {
    Bytes file;
    std::unordered_map<std::string, ByteSpan> lumps;
} wad;

std::string LumpKey(std::string_view name)
{
    // Stored and requested names both pass through here, so "CONCHARS" finds "conchars". A stored
    // name of 16 characters has no closing zero, hence the cut by length as well.
    return ToLower(UpToZero(name.substr(0, NAME_LENGTH)));
}

void ReadDirectory(ByteReader reader)
{
    // The entry count and the directory's offset follow the magic; the second Seek jumps to that
    // offset.
    reader.Seek(MAGIC.size());
    const auto count = reader.Read<int32_t>();
    reader.Seek(reader.Read<int32_t>());
    for (const FileEntry& entry : reader.ReadArray<FileEntry>(count)) {
        // The first of two entries with one name wins.
        wad.lumps.emplace(LumpKey({entry.name.data(), NAME_LENGTH}),
                          reader.Slice(entry.offset, entry.disksize));
    }
}

} // namespace

void W_LoadWadFile()
{
    std::optional<Bytes> file = COM_LoadFile(FILE_NAME);
    if (!file) {
        w_gamedatamissing = true;
        Sys_Error("W_LoadWadFile: couldn't load %s", FILE_NAME);
    }
    if (!AsText(*file).starts_with(MAGIC))
        Sys_Error("Wad file %s doesn't have WAD2 id\n", FILE_NAME);

    // The bytes must be in their lasting place before ReadDirectory makes spans into them. This
    // assignment also empties the map.
    wad = {std::move(*file)};
    try {
        ReadDirectory(ByteReader(wad.file));
    } catch (const BadData& complaint) {
        Sys_Error("W_LoadWadFile: %s is damaged: %s", FILE_NAME, complaint.what());
    }
}

ByteSpan W_GetLumpinfo(std::string_view name)
{
    const auto found = wad.lumps.find(LumpKey(name));
    if (found == wad.lumps.end())
        Sys_Error("W_GetLumpinfo: %s not found", std::string(name).c_str());
    return found->second;
}
