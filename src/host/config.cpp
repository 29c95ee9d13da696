// Writes config.cfg without losing the settings of the subsystems that this run left out.
#include "host/config.h"

#include "core/command.h"
#include "core/console.h"
#include "core/filesystem.h"
#include "system/files.h"
#include "ui/keys.h"

namespace {

// Whether the line has the form name "text" with a name that this run does not know, as one with
// -dedicated or -nosound does not know "volume".
bool SetsUnregisteredVariable(std::string_view line)
{
    const auto name = COM_Parse(line);
    return name && !Cvar_FindVar(*name) && !Cmd_Exists(*name) && line.starts_with(" \"") &&
           COM_Parse(line) && !COM_Parse(line);
}

void KeepUnregisteredVariables(std::string_view old_script, std::string& script)
{
    while (!old_script.empty()) {
        const std::string_view line = COM_TakeLine(old_script);
        if (SetsUnregisteredVariable(line))
            script.append(line).push_back('\n');
    }
}

} // namespace

void Host_WriteConfiguration()
{
    const std::string path = com_gamedir + "/config.cfg";

    std::string script;
    Key_WriteBindings(script);
    const auto old_script = COM_ReadWholeFile(path);
    if (old_script)
        KeepUnregisteredVariables(AsText(*old_script), script);
    Cvar_WriteVariables(script);

    const bool would_lose_lines = !old_script && Sys_FileTime(path);
    if (would_lose_lines || COM_ReplaceFile(path, AsBytes(script)) != WriteResult::Written)
        Con_Printf("Couldn't write config.cfg.\n");
}
