// Reports an error, and drops the game or ends the run for it.
#include "host/recovery.h"

#include "client/client.h"
#include "core/console.h"
#include "core/error.h"
#include "host/host.h"
#include "scene/screen_state.h"
#include "server/server.h"
#include "ui/demo_loop.h"

#include <cstdio>

namespace {

void EndRun(const std::string& message)
{
    std::printf("Sys_Error: %s", message.c_str());
    std::fflush(stdout);
    sys_error_text = message.empty() ? "Sys_Error called" : message;
    Host_Shutdown();
}

// The local client leaves first, or the server would wait for its answer. A dedicated server has
// nothing to fall back on.
void ShutDownServer(const char* origin, const std::string& message)
{
    if (sv.active && cls.state == ConnectionState::Connected)
        CL_Disconnect();
    Host_ShutdownServer();
    if (IsDedicated())
        Sys_Error("%s: %s\n", origin, message.c_str());
}

void AbortGame(const std::string& message)
{
    try {
        SCR_EndLoadingPlaque();
        Con_Printf("Host_Error: %s\n", message.c_str());
        ShutDownServer("Host_Error", message);
        CL_Disconnect();
        cls.demonum = -1;
    } catch (const HostError&) {
        Sys_Error("Host_Error: recursively entered");
    }
}

void FinishGame(const std::string& message)
{
    Con_DPrintf("Host_EndGame: %s\n", message.c_str());
    ShutDownServer("Host_EndGame", message);
    if (!CL_NextDemo())
        CL_Disconnect();
}

void Dispatch(IfUnexpected policy)
{
    try {
        throw;
    } catch (const HostQuit&) {
        return;
    } catch (const FatalError& error) {
        EndRun(error.message);
    } catch (const HostError& error) {
        if (!host_initialized)
            Sys_Error("Host_Error: %s\n", error.message.c_str());
        AbortGame(error.message);
    } catch (const EndGame& error) {
        FinishGame(error.message);
    } catch (const std::exception& error) {
        if (policy == IfUnexpected::Fatal)
            EndRun(error.what());
        else
            Con_Printf("Unexpected error: %s\n", error.what());
    }
}

} // namespace

void Host_Recover(IfUnexpected policy)
{
    // Cleaning up can fail in its turn. Each failure is graver than the last, and a shutdown runs
    // only once, so this ends.
    try {
        Dispatch(policy);
    } catch (const std::exception&) {
        Host_Recover(IfUnexpected::Fatal);
    }
}

bool Host_HasEnded()
{
    return host_quit || !sys_error_text.empty();
}
