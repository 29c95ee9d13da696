// PACK and WAD2 archives: a header, the entries' data, and the directory last.
#include "formats/archive.h"

#include "formats/output.h"

namespace formats {
namespace {

// Lays out both kinds of archive in the same way: the writers collect data and directory in two
// buffers in one pass, and Assemble puts them behind a header of 12 bytes. Offsets count from the
// start of the file, hence the header's size in each.
constexpr size_t HEADER_SIZE = 12;

// The two numbers differ by format: directory offset and directory size in bytes for PACK, entry
// count and directory offset for WAD2.
Bytes Assemble(std::string_view magic, size_t first, size_t second, ByteSpan data,
               ByteSpan directory)
{
    Bytes file;
    PutName(file, magic, 4);
    Put<int32_t>(file, first, second);
    PutBytes(file, data);
    PutBytes(file, directory);
    return file;
}

} // namespace

Bytes WritePack(const Pack& pack)
{
    Bytes data, directory;
    for (const Pack::Entry& entry : pack.entries) {
        PutName(directory, entry.name, 56);
        // The data so far gives the entry's offset, so this must precede the append: after a first
        // entry of 5 bytes, the second starts at 17.
        Put<int32_t>(directory, HEADER_SIZE + data.size(), entry.data.size());
        PutBytes(data, entry.data);
    }
    return Assemble("PACK", HEADER_SIZE + data.size(), directory.size(), data, directory);
}

Bytes WriteWad(const Wad& wad)
{
    Bytes data, directory;
    for (const Wad::Entry& entry : wad.entries) {
        // The size appears twice, as stored and as unpacked, which are equal because nothing is
        // compressed.
        Put<int32_t>(directory, HEADER_SIZE + data.size(), entry.data.size(), entry.data.size());
        Put<uint8_t>(directory, entry.type, 0, 0, 0);
        PutName(directory, entry.name, 16);
        PutBytes(data, entry.data);
    }
    return Assemble("WAD2", wad.entries.size(), HEADER_SIZE + data.size(), data, directory);
}

} // namespace formats
