// The host frame, and the step that follows its screen update.
#include "host/frame.h"

#include "client/client.h"
#include "client/lights.h"
#include "core/clock.h"
#include "core/command.h"
#include "core/console.h"
#include "core/math.h"
#include "core/random.h"
#include "host/devices.h"
#include "host/host.h"
#include "host/recovery.h"
#include "net/net.h"
#include "renderer/particles.h"
#include "renderer/view.h"
#include "server/rules.h"
#include "server/server.h"
#include "sound/music.h"
#include "sound/sound.h"
#include "system/system.h"
#include "ui/keys.h"

#include <algorithm>

Cvar host_framerate{"host_framerate", "0"};
Cvar host_speeds{"host_speeds", "0"};

namespace {

constexpr double FRAME_INTERVAL = 1.0 / 72;
constexpr double SHORTEST_FRAME = 0.001;
constexpr double LONGEST_FRAME = 0.1;

double last_frame_time = 0;

// When each stage last ended, while host_speeds is set.
struct {
    double simulated = 0;
    double drawn = 0;
    double mixed = 0;
} stamps;

// Returns whether a frame is due, and then sets its length.
bool AdvanceClocks(float time)
{
    realtime += time;
    const double elapsed = realtime - last_frame_time;
    if (elapsed < FRAME_INTERVAL && !cls.timedemo)
        return false;

    last_frame_time = realtime;
    host_frametime = host_framerate.value > 0 ? host_framerate.value
                                              : std::clamp(elapsed, SHORTEST_FRAME, LONGEST_FRAME);
    return true;
}

void RunFrame()
{
    Cbuf_Execute();
    host_scripts_finished |= Cbuf_IsEmpty();
    NET_Poll();

    // A local server gets this frame's move before it runs. It may end at either step.
    if (sv.active)
        CL_WriteToServer(IN_Move);
    if (sv.active)
        SV_Frame(key_dest == KeyDest::Game);
    if (!sv.active)
        CL_WriteToServer(IN_Move);

    host_time += host_frametime;
    CL_ReadFromServer();

    if (host_speeds.value != 0)
        stamps.simulated = Sys_Seconds();
}

void ReportSpeeds()
{
    const auto milliseconds = [](double from, double to) { return ToInt((to - from) * 1000); };
    const int server = milliseconds(stamps.mixed, stamps.simulated);
    stamps.mixed = Sys_Seconds();
    const int gfx = milliseconds(stamps.simulated, stamps.drawn);
    const int snd = milliseconds(stamps.drawn, stamps.mixed);
    Con_Printf("%3i tot %3i server %3i gfx %3i snd\n",
               static_cast<int>(int64_t{server} + gfx + snd), server, gfx, snd);
}

void RunFrameEnd()
{
    if (host_speeds.value != 0)
        stamps.drawn = Sys_Seconds();

    R_UpdateParticles(sv_gravity.value);
    if (cls.signon == SIGNONS) {
        S_Update(r_vieworigin, r_viewaxes.right);
        CL_DecayLights();
    } else {
        S_Update({}, {});
    }
    CDAudio_Update();

    if (host_speeds.value != 0)
        ReportSpeeds();
    ++host_framecount;
}

// An error ends only this frame, unless it is fatal.
bool RunGuarded(void (*step)())
{
    if (Host_HasEnded())
        return false;
    try {
        step();
        return true;
    } catch (const std::exception&) {
        Host_Recover(IfUnexpected::Print);
        return false;
    }
}

} // namespace

bool Host_Frame(float time)
{
    Sys_Rand(); // keeps the game's random numbers dependent on time
    return AdvanceClocks(time) && RunGuarded(RunFrame);
}

void Host_FrameEnd()
{
    RunGuarded(RunFrameEnd);
}
