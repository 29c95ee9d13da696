// Start-up and shutdown. The order of the steps decides the order of the lines in config.cfg.
#include "host/host.h"

#include "core/arguments.h"
#include "core/clock.h"
#include "core/command.h"
#include "core/console.h"
#include "core/filesystem.h"
#include "core/version.h"
#include "host/config.h"
#include "host/frame.h"
#include "host/recovery.h"
#include "models/model.h"
#include "models/wad.h"
#include "net/vcr.h"

#include <cstdio>
#include <utility>

Cvar serverprofile{"serverprofile", "0"};

namespace {

// Only the game program reads it.
Cvar sys_ticrate{"sys_ticrate", "0.05"};

bool shutting_down = false;

void InitCommon()
{
    Cmd_Init();
    Host_InitVCR();
    COM_InitFilesystem();
    Cvar_RegisterVariables(host_framerate, host_speeds, sys_ticrate, serverprofile, developer);
    host_time = 1;
    W_LoadWadFile();
    Con_Init(!COM_CheckParm("-dedicated"));
    Con_Printf("%s", BUILD_STAMP);
}

} // namespace

void Host_Init()
{
    try {
        InitCommon();
        Cbuf_InsertText("exec vorak.rc\n");
        host_initialized = true;
        Sys_Printf("========Vorak Initialized=========\n");
    } catch (const std::exception&) {
        Host_Recover(IfUnexpected::Fatal);
    }
}

void Host_ClearMemory()
{
    Con_DPrintf("Clearing memory\n");
    Mod_ReleaseAll();
}

void Host_Quit()
{
    Host_Shutdown();
    host_quit = true;
    throw HostQuit();
}

void Host_Shutdown()
{
    if (std::exchange(shutting_down, true)) {
        std::printf("recursive shutdown\n");
        return;
    }

    // A run that failed before it had read the player's settings must not write over them.
    if (host_initialized && (host_scripts_finished || sys_error_text.empty()))
        Host_WriteConfiguration();
    NET_Shutdown();
}
