// The start-up script and the default controls, which pictures/help_pages.cpp explains.
#include "sample_game/sample_game.h"

namespace sample {
namespace {

// Holds two console scripts as raw strings and adds them to the pack unchanged, line breaks and //
// lines included. The order of the first matters: config.cfg runs after default.cfg, so a player's
// saved settings win over the defaults, and stuffcmds then runs the commands from the command
// line.
constexpr std::string_view STARTUP_SCRIPT = R"(exec default.cfg
exec config.cfg
stuffcmds

// Closing the console returns to the game that the command line started, or else opens the menu.
toggleconsole
toggleconsole
)";

// unbindall has to stay first, as it would clear any binding made above it. +mlook is run as a
// command and not bound to a key, so no key release turns it off.
constexpr std::string_view DEFAULT_SETTINGS = R"(unbindall

bind w +forward
bind s +back
bind a +moveleft
bind d +moveright
bind UPARROW +forward
bind DOWNARROW +back
bind LEFTARROW +left
bind RIGHTARROW +right
bind SPACE +jump
bind SHIFT +speed
bind e +moveup
bind c +movedown
bind PGUP +lookup
bind PGDN +lookdown

bind MOUSE1 +attack
bind CTRL +attack
bind MOUSE2 +jump
bind 1 "impulse 1"
bind 2 "impulse 2"
bind q "impulse 10"
bind MWHEELUP "impulse 10"
bind MWHEELDOWN "impulse 10"

bind TAB +showscores
bind t messagemode
bind y messagemode2
bind ` toggleconsole
bind ~ toggleconsole
bind PAUSE pause
bind = sizeup
bind - sizedown

bind F1 help
bind F2 menu_save
bind F3 menu_load
bind F4 menu_keys
bind F5 "save quick"
bind F9 "load quick"
bind F11 quit
bind F12 screenshot

+mlook
viewsize 100
gamma 1
crosshair 1
cl_crossx -3 // puts the middle of the cross on the line of fire
cl_crossy -4
sensitivity 3
m_pitch 0.022
lookspring 0
lookstrafe 0
cl_forwardspeed 400
cl_backspeed 400
volume 0.7
bgmvolume 1
)";

} // namespace

void AddScripts(formats::Pack& pack)
{
    pack.Add("vorak.rc", STARTUP_SCRIPT);
    // Must keep the name that the start-up script passes to exec.
    pack.Add("default.cfg", DEFAULT_SETTINGS);
}

} // namespace sample
