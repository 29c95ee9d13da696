// The table of the host's commands, and the two that concern the program itself.
#include "host/commands.h"

#include "client/client.h"
#include "core/command.h"
#include "core/console.h"
#include "core/version.h"
#include "host/demo_commands.h"
#include "host/host.h"
#include "host/level_commands.h"
#include "host/player_commands.h"
#include "host/save_game.h"
#include "host/server_commands.h"
#include "host/signon_commands.h"
#include "host/viewthing_commands.h"
#include "models/model.h"
#include "server/server.h"
#include "ui/keys.h"
#include "ui/menu.h"

namespace {

// Asks through the menu unless the command comes from the console or a dedicated host. Host_Quit
// throws and does not return, so the menu call below is reached only in the other case.
void Host_Quit_f()
{
    if (key_dest == KeyDest::Console || IsDedicated())
        Host_Quit();
    Menu_Quit_f();
}

void Host_Version_f()
{
    Con_Printf("Version %4.2f\n%s", ENGINE_VERSION, BUILD_STAMP);
}

// Pairs each console name with its handler. A handler takes no parameters and gets its words from
// the command module, so a new command needs only a line here and the header that declares it.
constexpr std::pair<const char*, CommandHandler> HOST_COMMANDS[] = {
    {"status", Host_Status_f},
    {"quit", Host_Quit_f},
    {"god", Host_God_f},
    {"notarget", Host_Notarget_f},
    {"fly", Host_Fly_f},
    {"map", Host_Map_f},
    {"restart", Host_Restart_f},
    {"changelevel", Host_Changelevel_f},
    {"connect", Host_Connect_f},
    {"reconnect", Host_Reconnect_f},
    {"name", Host_Name_f},
    {"noclip", Host_Noclip_f},
    {"version", Host_Version_f},
    {"say", Host_Say_f},
    {"say_team", Host_SayTeam_f},
    {"tell", Host_Tell_f},
    {"color", Host_Color_f},
    {"kill", Host_Kill_f},
    {"pause", Host_Pause_f},
    {"spawn", Host_Spawn_f},
    {"begin", Host_Begin_f},
    {"prespawn", Host_PreSpawn_f},
    {"kick", Host_Kick_f},
    {"ping", Host_Ping_f},
    {"load", Host_Load_f},
    {"save", Host_Save_f},
    {"give", Host_Give_f},
    {"startdemos", Host_Startdemos_f},
    {"demos", Host_Demos_f},
    {"stopdemo", Host_Stopdemo_f},
    {"viewmodel", Host_Viewmodel_f},
    {"viewframe", Host_Viewframe_f},
    {"viewnext", Host_Viewnext_f},
    {"viewprev", Host_Viewprev_f},
    {"mcache", Mod_Mcache_f},
};

} // namespace

void Host_InitCommands()
{
    for (const auto& [name, handler] : HOST_COMMANDS)
        Cmd_AddCommand(name, handler);
}

bool Host_ForwardToServer(Forward when)
{
    // Any source but a client counts as typed, scripts and key bindings included.
    const bool typed = cmd_source != CommandSource::Client;
    // With a server running here, a typed command gives true for Typed and false for
    // TypedWithoutServer, so the latter is carried out locally. Connected looks at the connection
    // alone and ignores the source.
    const bool goes = when == Forward::Typed ? typed
                      : when == Forward::TypedWithoutServer
                          ? typed && !sv.active
                          : cls.state == ConnectionState::Connected;
    if (goes)
        Cmd_ForwardToServer();
    // Tells what was decided, not whether anything was sent, so a caller can stop on true even
    // when there was no connection.
    return goes;
}
