// Start-up. The order of the steps decides the order of the lines in config.cfg.
#include "host/host.h"

#include "client/client.h"
#include "client/view.h"
#include "core/arguments.h"
#include "core/clock.h"
#include "core/command.h"
#include "core/console.h"
#include "core/error.h"
#include "core/filesystem.h"
#include "core/scoped.h"
#include "core/version.h"
#include "host/commands.h"
#include "host/devices.h"
#include "host/frame.h"
#include "host/hooks.h"
#include "host/recovery.h"
#include "models/palette.h"
#include "models/wad.h"
#include "net/net.h"
#include "net/vcr.h"
#include "renderer/particles.h"
#include "renderer/render.h"
#include "renderer/video.h"
#include "server/rules.h"
#include "server/server.h"
#include "sound/music.h"
#include "sound/sound.h"
#include "ui/console_view.h"
#include "ui/draw.h"
#include "ui/keys.h"
#include "ui/menu.h"
#include "ui/screen.h"
#include "ui/status_bar.h"

#include <algorithm>

// Host_Init runs start-up in one pass: the hooks, the steps common to all hosts, the client's
// steps unless the host is dedicated, and last the start-up script. The player options are settled
// midway through the common steps, since NET_Init later takes its size from the client slots. A
// std::exception from a step abandons the rest and goes to Host_Recover.
Cvar serverprofile{"serverprofile", "0"};

namespace {

constexpr int DEFAULT_PLAYERS = 8;
constexpr int FEWEST_SLOTS = 4; // so that a single player can still start a game for a few

// Only the game program reads it.
Cvar sys_ticrate{"sys_ticrate", "0.05"};

// A missing value, or one that parses below 1, gives 8 players, and a large one is capped at
// MAX_SCOREBOARD. So "-listen 0" gives 8.
int PlayersAfter(std::string_view option)
{
    const std::string* given = COM_ParmValue(option);
    const int count = given ? COM_ParseInt(*given) : 0;
    return count < 1 ? DEFAULT_PLAYERS : std::min(count, MAX_SCOREBOARD);
}

void Host_FindMaxClients()
{
    const bool dedicated = COM_CheckParm("-dedicated") != 0;
    const bool listen = COM_CheckParm("-listen") != 0;
    cls.state = dedicated ? ConnectionState::Dedicated : ConnectionState::Disconnected;
    if (dedicated && listen)
        Sys_Error("Only one of -dedicated or -listen can be specified");

    svs.maxclients = dedicated ? PlayersAfter("-dedicated") : listen ? PlayersAfter("-listen") : 1;
    // With neither option maxclients is 1, yet 4 slots are requested and deathmatch is set to 0.
    SV_ResetClientSlots(std::max(svs.maxclients, FEWEST_SLOTS));
    Cvar_SetValue("deathmatch", svs.maxclients > 1 ? 1 : 0);
}

void InitCommon()
{
    Cmd_Init();
    Cmd_AddCommand("cmd", Cmd_ForwardToServer);
    V_Init();
    Host_InitVCR();
    COM_InitFilesystem();
    Host_InitCommands();
    Cvar_RegisterVariables(host_framerate, host_speeds, sys_ticrate, serverprofile, developer);
    SV_RegisterGameRules();
    Host_FindMaxClients();
    host_time = 1;
    W_LoadWadFile();
    Key_Init();
    Con_Init(!IsDedicated());
    Con_InitView();
    Menu_Init();
    PR_Init();
    NET_Init(static_cast<int>(svs.clients.size()), IsDedicated());
    SV_Init();
    Con_Printf("%s", BUILD_STAMP);
}

// What a dedicated server does without.
void InitClientSide()
{
    Mod_LoadPalette();
    VID_Init();
    Draw_Init();
    SCR_Init();
    R_Init();
    // The map name is read when the command runs, not when it is registered.
    Cmd_AddCommand("pointfile", [] { R_ReadPointFile(sv.name); });
    {
        // The braces end this object's life right after S_Startup, so the later steps run without
        // it.
        const ScopedValue blocked(scr_update_blocked, true);
        S_Startup();
    }
    CDAudio_Init();
    Sbar_Init();
    CL_Init();
    IN_Init();
}

} // namespace

void Host_Init()
{
    try {
        Host_ConnectHooks();
        InitCommon();
        if (!IsDedicated())
            InitClientSide();
        // This only queues the script; nothing in this function executes it, so host_initialized
        // is set first.
        Cbuf_InsertText("exec vorak.rc\n");
        host_initialized = true;
        Sys_Printf("========Vorak Initialized=========\n");
    } catch (const std::exception&) {
        Host_Recover(IfUnexpected::Fatal);
    }
}
