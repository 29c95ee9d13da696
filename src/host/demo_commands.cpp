// A start-up script lists the demos; whatever starts a game stops their loop.
#include "host/demo_commands.h"

#include "client/client.h"
#include "core/command.h"
#include "core/console.h"
#include "server/server.h"
#include "ui/demo_loop.h"

namespace {

// Longer names are cut to this length when they are stored, without a message.
constexpr size_t MAX_DEMO_NAME = 15;

} // namespace

void Host_Startdemos_f()
{
    // A dedicated host ignores the listed demos and starts a map instead, unless a server already
    // runs.
    if (IsDedicated()) {
        if (!sv.active)
            Cbuf_AddText("map start\n");
        return;
    }

    // The first argument is the command's own name.
    int count = Cmd_Argc() - 1;
    if (count > MAX_DEMOS) {
        Con_Printf("Max %i demos in demoloop\n", MAX_DEMOS);
        count = MAX_DEMOS;
    }
    Con_Printf("%i demo(s) in loop\n", count);
    for (int slot = 0; slot < count; ++slot)
        cls.demos[slot] = Cmd_Argv(slot + 1).substr(0, MAX_DEMO_NAME);

    // A demonum of -1 means that the loop is off. A running server or a demo being played also
    // turns it off here, though the names are stored all the same.
    const bool idle = !sv.active && cls.demonum != -1 && !cls.demoplayback;
    cls.demonum = idle ? 0 : -1;
    CL_NextDemo();
}

void Host_Demos_f()
{
    if (IsDedicated())
        return;
    if (cls.demonum == -1)
        cls.demonum = 1;
    CL_Disconnect();
    Host_ShutdownServer();
    CL_NextDemo();
}

void Host_Stopdemo_f()
{
    // Without this test the command would also drop a live game.
    if (cls.demoplayback)
        CL_Disconnect();
}
