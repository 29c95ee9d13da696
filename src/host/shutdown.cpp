// Leaving: the quit, and the shutdown that writes the settings and lets go of the devices.
#include "host/host.h"

#include "client/client.h"
#include "host/config.h"
#include "host/frame.h"
#include "host/recovery.h"
#include "net/net.h"
#include "server/server.h"
#include "sound/music.h"
#include "sound/sound.h"
#include "ui/screen.h"

#include <cstdio>
#include <utility>

namespace {

bool shutting_down = false;

} // namespace

void Host_Quit()
{
    CL_Disconnect();
    Host_ShutdownServer();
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

    scr_update_blocked = true;

    // A run that failed before it had read the player's settings must not write over them.
    if (host_initialized && (host_scripts_finished || sys_error_text.empty()))
        Host_WriteConfiguration();
    CDAudio_Stop();
    NET_Shutdown();
    S_Shutdown();
}
