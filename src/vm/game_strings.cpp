// The block of game strings, in two parts: the program's table from offset 0, and the allocated
// texts from ALLOCATED_START. Each part ends in a zero byte, so every offset inside either is a
// text.
#include "vm/game_strings.h"

#include "core/error.h"
#include "core/text.h"
#include "vm/interpreter.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr size_t ALIGNMENT = 16;
constexpr size_t TEMP_STRING_SIZE = 128;

// The program sees an offset as a signed 32-bit word: the lower half of those goes to the table,
// the upper half to the allocated texts.
constexpr uint32_t ALLOCATED_START = uint32_t{1} << 30;
constexpr size_t MAX_PART_SIZE = ALLOCATED_START;

constexpr StringRef vm_temp_string{ALLOCATED_START};

struct {
    std::string table = std::string(ALIGNMENT, '\0'); // empty texts, until a program is loaded
    std::string allocated = std::string(TEMP_STRING_SIZE, '\0'); // the temp string comes first
    std::unordered_map<std::string, uint32_t, StringHash, std::equal_to<>> offsets; // by text
    std::vector<uint32_t> slots; // the offset of each slot's text, 0 until it has one
} strings;

// A text and its zero, in whole steps of ALIGNMENT.
size_t RoomFor(std::string_view text)
{
    return (text.size() / ALIGNMENT + 1) * ALIGNMENT;
}

// Room at the end of the allocated texts, at its offset.
uint32_t Reserve(size_t room)
{
    const size_t start = strings.allocated.size();
    if (room > MAX_PART_SIZE - start)
        Host_Error("PR_AllocString: out of room for game strings");
    strings.allocated.resize(start + room);
    return static_cast<uint32_t>(ALLOCATED_START + start);
}

} // namespace

void PR_SetStringTable(std::string_view table)
{
    if (table.size() >= MAX_PART_SIZE)
        Sys_Error("PR_LoadProgs: the string table is too large");
    // Never shorter than before, so that an offset into the last table still reads as a text.
    strings.table.assign(std::max(strings.table.size(), RoomFor(table)), '\0');
    table.copy(strings.table.data(), table.size());
}

StringRef PR_AllocString(std::string_view text)
{
    if (const auto known = strings.offsets.find(text); known != strings.offsets.end())
        return {known->second};

    const uint32_t offset = Reserve(RoomFor(text));
    text.copy(&strings.allocated[offset - ALLOCATED_START], text.size());
    strings.offsets.emplace(text, offset);
    return {offset};
}

StringRef PR_SetSlotString(size_t slot, std::string_view text)
{
    if (slot >= strings.slots.size())
        strings.slots.resize(slot + 1);
    uint32_t& offset = strings.slots[slot];
    if (offset == 0)
        offset = Reserve(SLOT_STRING_LENGTH + 1);
    char* const room = &strings.allocated[offset - ALLOCATED_START];
    room[text.copy(room, SLOT_STRING_LENGTH)] = '\0';
    return {offset};
}

StringRef PR_SetTempString(std::string_view text)
{
    char* const temp = strings.allocated.data();
    temp[text.copy(temp, TEMP_STRING_SIZE - 1)] = '\0';
    return vm_temp_string;
}

bool PR_IsString(StringRef string)
{
    return string.offset < strings.table.size() ||
           (string.offset >= ALLOCATED_START &&
            string.offset - ALLOCATED_START < strings.allocated.size());
}

const char* PR_GetString(StringRef string)
{
    if (string.offset < strings.table.size())
        return &strings.table[string.offset];
    if (!PR_IsString(string))
        PR_RunError("bad string offset");
    return &strings.allocated[string.offset - ALLOCATED_START];
}
