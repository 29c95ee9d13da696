// The engine never drops pending text or an alias, and keeps both private. So the command buffer is
// compiled here, in place of the library's copy.
#include "core/command.cpp"
#include "fuzz/engine.h"

void ResetCommands()
{
    cbuf_text.clear();
    cmd_aliases.clear();
}
