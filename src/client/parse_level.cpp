// The server information that begins a level, and the loading of everything that it names.
#include "client/client.h"
#include "client/entities.h"
#include "client/parse.h"
#include "core/console.h"
#include "core/error.h"
#include "models/model.h"
#include "renderer/render.h"
#include "renderer/video.h"
#include "sound/sound.h"

namespace {

// Starts a level from the server's description of it. CL_ParseServerInfo clears the old state,
// lets ParseHeader accept or refuse the server, and reads both name lists before it loads a single
// file. The precache lists it fills are what later messages index, and the first named model
// becomes the world.
constexpr size_t MAX_LEVEL_NAME = 39;

using Names = std::vector<std::string>;

Names ReadNames()
{
    Names names;
    // An empty string ends the list.
    for (std::string name; !(name = MSG_ReadString()).empty();)
        names.push_back(name);
    return names;
}

void PrintTitle(const std::string& title)
{
    const std::string rule = '\x1d' + std::string(35, '\x1e') + '\x1f';
    Con_Printf("\n\n%s\n\n", rule.c_str());
    Con_Printf("\x02%s\n", title.c_str());
}

bool ParseHeader()
{
    const int protocol = MSG_ReadLong();
    if (!CL_AnnounceProtocol(protocol)) {
        Con_Printf("Server returned version %i, not %i or 0x%.8x\n", protocol,
                   static_cast<int>(Protocol::Normal), static_cast<int>(Protocol::Expanded));
        return false;
    }

    // The count is stored only once it is in range, and cl.scores gets one entry per player, which
    // the colormap look-up relies on.
    const int maxclients = MSG_ReadByte();
    if (maxclients < 1 || maxclients > MAX_SCOREBOARD) {
        Con_Printf("Bad maxclients (%u) from server\n", maxclients);
        return false;
    }
    cl.maxclients = maxclients;
    cl.scores.resize(maxclients);
    cl.gametype = MSG_ReadByte();

    const std::string& title = MSG_ReadString();
    cl.levelname = title.substr(0, MAX_LEVEL_NAME);
    PrintTitle(title);
    return true;
}

bool PrecacheModels(const Names& names)
{
    // Entry 0 is null and stands for no model, so the first name gets index 1, the second index 2.
    cl.model_precache = {nullptr};
    for (const std::string& name : names) {
        Model* const model = Mod_LoadByName(name, false);
        if (!model) {
            Con_Printf("Model %s not found\n", name.c_str());
            return false;
        }
        cl.model_precache.push_back(model);
        CL_KeepaliveMessage();
    }
    return true;
}

void PrecacheSounds(const Names& names)
{
    cl.sound_precache = {nullptr};
    for (const std::string& name : names) {
        cl.sound_precache.push_back(S_PrecacheSound(name));
        CL_KeepaliveMessage();
    }
}

void EnterWorld()
{
    // With no names sent, the list holds just its null entry. Names with a leading '*' are refused
    // even for brush models.
    Model* const world = cl.model_precache.size() > 1 ? cl.model_precache[1] : nullptr;
    if (!world || world->type != ModelType::Brush || world->name.starts_with('*'))
        Host_Error("CL_ParseServerInfo: the first model is not a map");

    // Entity 0 is the world, and both pointers are set before R_NewMap runs.
    cl.worldmodel = CL_EntityNum(0).model = world;
    R_NewMap();
    noclip_mode = false;
}

} // namespace

void CL_ParseServerInfo()
{
    Con_DPrintf("Serverinfo packet received.\n");
    CL_ClearState();

    // The rest of the message was written for a client that understood this much, and would
    // only be misread.
    if (!ParseHeader())
        Host_EndGame("CL_ParseServerInfo: refused the server information\n");

    const Names models = ReadNames();
    const Names sounds = ReadNames();
    // Checked before any loading, so that names from a bad read are not acted on.
    CL_RequireGoodRead();
    // One missing model skips the sounds and the world as well.
    if (PrecacheModels(models)) {
        PrecacheSounds(sounds);
        EnterWorld();
    }
    vid.recalcview = true;
}
