// A save is a run of fixed lines (version, comment, spawn parameters, skill, map, time and light
// styles), then a brace block of the program's globals, and one for every entity.
#include "host/save_game.h"

#include "client/client.h"
#include "core/command.h"
#include "core/console.h"
#include "core/error.h"
#include "core/filesystem.h"
#include "host/level_commands.h"
#include "scene/screen_state.h"
#include "server/area.h"
#include "server/rules.h"
#include "server/server.h"
#include "vm/entity_text.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int SAVE_VERSION = 5;
constexpr size_t COMMENT_LENGTH = 39;
constexpr size_t KILLS_COLUMN = 22;
constexpr const char* NORMAL_LIGHT = "m";
constexpr const char* RELATIVE_NAME = "Relative pathnames are not allowed.\n";

// The fixed lines between the version and the light styles.
struct SaveHeader {
    std::array<float, NUM_SPAWN_PARMS> spawn_parms{};
    int skill = 0;
    std::string map;
    float time = 0;
};

bool IsRelative(const std::string& name)
{
    return name.find("..") != std::string::npos;
}

std::string SavePath(const std::string& name)
{
    return COM_DefaultExtension(com_gamedir + "/" + name, ".sav");
}

// What the menus list. It is one word, so that it reads back whatever the level is called.
std::string Host_SavegameComment()
{
    const std::string kills =
        COM_FormatTemp("kills:%3i/%3i", cl.stats[STAT_MONSTERS], cl.stats[STAT_TOTALMONSTERS]);

    std::string comment = cl.levelname;
    comment.resize(COMMENT_LENGTH, ' ');
    comment.replace(KILLS_COLUMN, kills.size(), kills);
    comment.resize(COMMENT_LENGTH);
    std::ranges::replace_if(
        comment, [](uint8_t c) { return c <= ' ' || c == '\x7f'; }, '_');
    return comment;
}

// A style is any text that the program chose, but must keep to its line: a backslash is written
// twice and a line end as a backslash and an n. Letters, which are all that styles hold in
// practice, stand as they are.
std::string StyleLine(const std::string& style)
{
    if (style.empty())
        return NORMAL_LIGHT;
    std::string line;
    for (const char c : style) {
        if (c == '\\' || c == '\n')
            line += '\\';
        line += c == '\n' ? 'n' : c;
    }
    return line;
}

std::string StyleOf(std::string_view line)
{
    std::string style;
    for (size_t i = 0; i < line.size(); ++i) {
        const char next = i + 1 < line.size() ? line[i + 1] : '\0';
        if (line[i] == '\\' && (next == '\\' || next == 'n')) {
            style += next == 'n' ? '\n' : '\\';
            ++i;
        } else {
            style += line[i];
        }
    }
    return style;
}

std::string GameAsText()
{
    std::string text = COM_FormatTemp("%i\n%s\n", SAVE_VERSION, Host_SavegameComment().c_str());
    for (const float parm : svs.clients.front().spawn_parms)
        text += COM_FormatTemp("%f\n", parm);
    text += COM_FormatTemp("%i\n%s\n%f\n", current_skill, sv.name.c_str(), sv.time);
    for (const std::string& style : sv.light_styles)
        text += StyleLine(style) + '\n';

    ED_WriteGlobals(text);
    for (int number = 0; number < num_edicts; ++number)
        ED_Write(text, EdictNum{number});
    return text;
}

// Why the running "save" command must be refused; null when it need not be.
const char* ObjectionToSaving()
{
    if (!sv.active)
        return "Not playing a local game.\n";
    if (cl.intermission != Intermission::None)
        return "Can't save in intermission.\n";
    if (svs.maxclients != 1)
        return "Can't save multiplayer games.\n";
    if (Cmd_Argc() != 2)
        return "save <savename> : save a game\n";
    if (IsRelative(Cmd_Argv(1)))
        return RELATIVE_NAME;
    if (const ClientSlot& player = svs.clients.front(); player.active && player.edict->health <= 0)
        return "Can't savegame with a dead player\n";
    return nullptr;
}

float TakeNumber(std::string_view& text)
{
    return std::strtof(std::string(COM_TakeLine(text)).c_str(), nullptr);
}

SaveHeader TakeHeader(std::string_view& text)
{
    SaveHeader header;
    COM_TakeLine(text); // the comment
    for (float& parm : header.spawn_parms)
        parm = TakeNumber(text);
    header.skill = ToInt(TakeNumber(text) + 0.1);
    header.map = COM_TakeLine(text);
    header.time = TakeNumber(text);
    return header;
}

// Up to and including the first closing brace that is not in quotes.
std::string_view TakeBlock(std::string_view& text)
{
    size_t length = 0;
    for (bool quoted = false; length < text.size();) {
        const char c = text[length++];
        quoted ^= c == '"';
        if (c == '}' && !quoted)
            break;
    }
    const std::string_view block = text.substr(0, length);
    text.remove_prefix(length);
    return block;
}

// Each without its opening brace.
std::vector<std::string_view> SplitBlocks(std::string_view text)
{
    std::vector<std::string_view> blocks;
    for (;;) {
        std::string_view block = TakeBlock(text);
        const auto opening = COM_Parse(block);
        if (!opening)
            return blocks;
        if (*opening != "{")
            Sys_Error("First token isn't a brace");
        blocks.push_back(block);
    }
}

// Nothing of the freshly spawned map is left but its baselines, which the client is about to get.
void RestoreWorld(std::vector<std::string_view> blocks)
{
    const int count = static_cast<int>(blocks.size()) - 1;
    if (count < 1)
        Host_Error("Savegame has no entities");

    SV_ResizeEdicts(count);
    for (int number = 0; number < num_edicts; ++number)
        ED_Clear(EdictNum{number});

    ED_ParseGlobals(blocks.front());
    for (int number = 0; number < count; ++number) {
        const EdictNum ent{number};
        ED_ParseEdict(blocks[number + 1], ent);
        if (!ent.IsFree())
            SV_LinkEdict(ent, Touch::Nothing);
    }
}

void RestoreGame(std::string_view text)
{
    const SaveHeader header = TakeHeader(text);
    current_skill = header.skill;
    Cvar_SetValue("skill", static_cast<float>(header.skill));

    CL_Disconnect();
    Host_ShutdownServer();
    SpawnServer(header.map);
    if (!sv.active) {
        Con_Printf("Couldn't load map\n");
        return;
    }
    sv.paused = true; // until the player has signed on
    sv.load_game = true;

    for (std::string& style : sv.light_styles)
        style = StyleOf(COM_TakeLine(text));
    RestoreWorld(SplitBlocks(UpToZero(text)));
    sv.time = header.time;
    svs.clients.front().spawn_parms = header.spawn_parms;

    if (!IsDedicated()) {
        CL_EstablishConnection("local");
        Host_Reconnect_f();
    }
}

} // namespace

void Host_Save_f()
{
    if (cmd_source != CommandSource::Console)
        return;
    if (const char* objection = ObjectionToSaving()) {
        Con_Printf("%s", objection);
        return;
    }

    const std::string path = SavePath(Cmd_Argv(1));
    Con_Printf("Saving game to %s...\n", path.c_str());
    switch (COM_ReplaceFile(path, AsBytes(GameAsText()))) {
    case WriteResult::Written: Con_Printf("done.\n"); break;
    case WriteResult::CannotOpen: Con_Printf("ERROR: couldn't open.\n"); break;
    case WriteResult::CannotWrite: Con_Printf("ERROR: couldn't write.\n"); break;
    }
}

void Host_Load_f()
{
    if (cmd_source != CommandSource::Console)
        return;
    if (Cmd_Argc() != 2) {
        Con_Printf("load <savename> : load a game\n");
        return;
    }
    if (IsRelative(Cmd_Argv(1))) {
        Con_Printf("%s", RELATIVE_NAME);
        return;
    }

    cls.demonum = -1;
    const std::string path = SavePath(Cmd_Argv(1));
    Con_Printf("Loading game from %s...\n", path.c_str());
    const std::optional<Bytes> file = COM_ReadWholeFile(path);
    if (!file) {
        SCR_EndLoadingPlaque(); // the menu has put it up, and no signon will follow
        Con_Printf("ERROR: couldn't open.\n");
        return;
    }

    std::string_view text = AsText(*file);
    if (const int version = COM_ParseInt(COM_TakeLine(text), IntegerForm::Decimal);
        version != SAVE_VERSION) {
        SCR_EndLoadingPlaque();
        Con_Printf("Savegame is version %i, not %i\n", version, SAVE_VERSION);
        return;
    }
    RestoreGame(text);
}
