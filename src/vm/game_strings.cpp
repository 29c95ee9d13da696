// The block of game strings. Its last byte is always zero, so every offset inside it is a text.
#include "vm/game_strings.h"

#include "core/error.h"
#include "vm/interpreter.h"

#include <limits>
#include <string>

namespace {

constexpr size_t ALIGNMENT = 16;
constexpr size_t TEMP_STRING_SIZE = 128;
constexpr size_t MAX_BLOCK_SIZE = std::numeric_limits<int32_t>::max();

std::string game_strings(ALIGNMENT, '\0');
StringRef vm_temp_string;

} // namespace

void PR_ResetStrings(std::string_view table)
{
    game_strings.clear();
    PR_AllocString(table);
    vm_temp_string = PR_AllocString(std::string(TEMP_STRING_SIZE - 1, '\0'));
}

StringRef PR_AllocString(std::string_view text)
{
    const size_t start = game_strings.size();
    const size_t room = (text.size() / ALIGNMENT + 1) * ALIGNMENT;
    if (room > MAX_BLOCK_SIZE - start)
        Host_Error("PR_AllocString: out of room for game strings");
    game_strings.append(text);
    game_strings.resize(start + room);
    return {static_cast<uint32_t>(start)};
}

StringRef PR_SetTempString(std::string_view text)
{
    char* const temp = &game_strings[vm_temp_string.offset];
    temp[text.copy(temp, TEMP_STRING_SIZE - 1)] = '\0';
    return vm_temp_string;
}

bool PR_IsString(StringRef string)
{
    return string.offset < game_strings.size();
}

const char* PR_GetString(StringRef string)
{
    if (!PR_IsString(string))
        PR_RunError("bad string offset");
    return &game_strings[string.offset];
}
