// The wiring of the callbacks through which the lower layers reach the screen, the sound, the menu
// and the host.
#include "host/hooks.h"

#include "client/hooks.h"
#include "core/hooks.h"
#include "host/level_commands.h"
#include "net/hooks.h"
#include "sound/sound.h"
#include "ui/disc.h"
#include "ui/menu.h"
#include "ui/screen.h"

void Host_ConnectHooks()
{
    core_hooks.printed = SCR_ShowPrinted;
    core_hooks.chat_printed = [] { S_LocalSound("misc/talk.wav"); };
    core_hooks.load_began = Draw_BeginDisc;
    core_hooks.load_ended = Draw_EndDisc;
    net_hooks.redraw = SCR_UpdateScreen;
    net_hooks.return_to_menu = Menu_ConnectFailed;
    client_hooks.clear_memory = Host_ClearMemory;
    client_hooks.center_print = SCR_CenterPrint;
}
