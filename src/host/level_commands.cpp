// What the client, the screen and the sound must do around the loading of a level.
#include "host/level_commands.h"

#include "client/client.h"
#include "core/command.h"
#include "core/console.h"
#include "host/host.h"
#include "models/model.h"
#include "renderer/render.h"
#include "renderer/video.h"
#include "scene/screen_state.h"
#include "server/clients.h"
#include "server/level.h"
#include "server/rules.h"
#include "server/server.h"
#include "sound/sound.h"
#include "ui/keys.h"
#include "ui/screen.h"

#include <mutex>

namespace {

// Starting, restarting and changing a level all end in SpawnServer, which warns the clients of a
// running level, empties memory and loads the map; sv.active then tells whether that worked. The
// map command first ends whatever was running, while restart and changelevel keep the server and
// its clients. After a successful map on a machine that is not dedicated, the player joins through
// "connect local", and the signon counts from 0 again.
constexpr size_t MAX_MAP_NAME = 63;
constexpr size_t MAX_MAP_STRING = 63;
constexpr size_t MAX_SPAWN_PARMS = 2047;

} // namespace

void SpawnServer(std::string_view name)
{
    const std::string map(name.substr(0, MAX_MAP_NAME)); // the view may be of the old level's name

    if (Cvar_VariableString("hostname").empty())
        Cvar_Set("hostname", "UNNAMED");
    SCR_CenterPrint("");
    S_RequestRingClear();
    Con_DPrintf("SpawnServer: %s\n", map.c_str());
    svs.changelevel_issued = false;

    // The clients are told while the old level still stands, before Host_ClearMemory; a local
    // player also gets the loading plaque and signon 0.
    if (sv.active) {
        SV_SendReconnect();
        if (!IsDedicated())
            Host_Reconnect_f();
    }
    SV_SettleRules();
    Host_ClearMemory();
    SV_LoadLevel(map);
    if (!sv.active) { // the local client would wait for a signon that never comes
        CL_Disconnect();
        SCR_EndLoadingPlaque();
    }
}

void Host_Map_f()
{
    if (cmd_source != CommandSource::Console)
        return;

    cls.demonum = -1;
    CL_Disconnect();
    Host_ShutdownServer();
    key_dest = KeyDest::Game;
    SCR_BeginLoadingPlaque();

    cls.mapstring = (Cmd_JoinTokens(0) + '\n').substr(0, MAX_MAP_STRING);
    const std::string spawn_parms = Cmd_JoinTokens(2).substr(0, MAX_SPAWN_PARMS);
    // Only a new game clears these flags; restart and changelevel leave them as they are.
    svs.server_flags = 0;
    SpawnServer(Cmd_Argv(1));
    if (sv.active && !IsDedicated()) {
        cls.spawnparms = spawn_parms;
        Cmd_ExecuteString("connect local", CommandSource::Console);
    }
}

void Host_Restart_f()
{
    if (cmd_source == CommandSource::Console && sv.active && !cls.demoplayback)
        SpawnServer(sv.name);
}

void Host_Changelevel_f()
{
    if (Cmd_Argc() != 2) {
        Con_Printf("changelevel <levelname> : continue game on a new level\n");
    } else if (!sv.active || cls.demoplayback) {
        Con_Printf("Only the server may changelevel\n");
    } else {
        // Must come before SpawnServer, whose Host_ClearMemory empties the old level's state.
        // Restart leaves this step out.
        SV_SaveSpawnParms();
        SpawnServer(Cmd_Argv(1));
    }
}

void Host_Connect_f()
{
    cls.demonum = -1;
    // Playback has to end first, because Host_Reconnect_f returns at once while a demo plays.
    if (cls.demoplayback)
        CL_Disconnect();
    CL_EstablishConnection(std::string(Cmd_Argv(1)));
    Host_Reconnect_f();
}

void Host_Reconnect_f()
{
    if (cls.demoplayback) // the server information that follows in the demo restarts the signon
        return;
    SCR_BeginLoadingPlaque();
    cls.signon = 0;
}

void Host_ClearMemory()
{
    // Held to the end of the function, so nothing that takes this mutex can run between the
    // release of the models and the reset of the client.
    const std::lock_guard lock(vid_buffermutex);
    Con_DPrintf("Clearing memory\n");
    R_ClearMemory();
    Mod_ReleaseAll();
    cls.signon = 0;
    SV_ClearServerState();
    CL_ResetClientState();
}
