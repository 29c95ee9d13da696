// Each of these runs twice: on the client, which forwards it, and then on the server for the
// sender.
#include "host/player_commands.h"

#include "client/client.h"
#include "core/arguments.h"
#include "core/command.h"
#include "core/console.h"
#include "host/commands.h"
#include "server/calls.h"
#include "server/clients.h"
#include "server/reliable.h"
#include "server/rules.h"

#include <algorithm>

namespace {

// Cheats pass ForwardOrMayCheat and then change the fields of current_player directly. Name and
// color split on cmd_source: typed at the console they store a cvar and send the line on, while
// for a remote sender they update the client's slot and entity and announce the change in
// sv.reliable_datagram. Chat is built by ChatLine, which limits its length, and goes only to
// clients that are active and spawned.
constexpr size_t MAX_NAME = 15;
// Counts the sender's prefix as well as the text, but not the line end.
constexpr size_t MAX_CHAT_LINE = 62;
// A colour has four bits, so 14 and 15 can be asked for; they are lowered to this.
constexpr int LAST_COLOR = 13;

// In the kavel game each weapon above this bit uses the second kind of its ammunition.
constexpr float LAST_PLAIN_WEAPON = 64;

struct Ammunition {
    char letter;
    float EntityVars::*shown; // the count of the kind in use
    // Looked up by name in the game program, which may lack it. It keeps the count of this one
    // kind, whichever weapon is held.
    const char* kavel_field;
    bool second_kind;
};

// The rows come in pairs that share a shown field, so GiveAmmunition must choose which of the two
// may write it. Shells have no second kind and are dealt with in Host_Give_f.
constexpr Ammunition AMMUNITION[] = {
    {'n', &EntityVars::ammo_nails, "ammo_nails1", false},
    {'l', &EntityVars::ammo_nails, "ammo_lava_nails", true},
    {'r', &EntityVars::ammo_rockets, "ammo_rockets1", false},
    {'m', &EntityVars::ammo_rockets, "ammo_multi_rockets", true},
    {'c', &EntityVars::ammo_cells, "ammo_cells1", false},
    {'p', &EntityVars::ammo_cells, "ammo_plasma", true},
};

// Sends a cheat typed here to the server. Returns whether one that a player sent may be carried
// out.
bool ForwardOrMayCheat()
{
    // The order matters: when the line has been forwarded, progs_globals is not read at all. In
    // deathmatch the cheat is refused without a message.
    return !Host_ForwardToServer(Forward::Typed) && progs_globals->deathmatch == 0;
}

void ReportSwitch(const char* mode, bool on)
{
    SV_ClientPrintf("%s %s\n", mode, on ? "ON" : "OFF");
}

void ToggleFlag(int flag, const char* mode)
{
    const bool on = !current_player->HasFlag(flag);
    on ? current_player->SetFlag(flag) : current_player->ClearFlag(flag);
    ReportSwitch(mode, on);
}

// Returns whether the player now moves in that way.
bool ToggleMovetype(float movetype, const char* mode)
{
    // Asking twice for the same way of moving returns the player to walking, but asking for flight
    // during noclip switches straight to flight.
    const bool on = current_player->movetype != movetype;
    current_player->movetype = on ? movetype : MOVETYPE_WALK;
    ReportSwitch(mode, on);
    return on;
}

// The word must begin with a digit, which Host_Give_f has checked. By the common rule '2' gives 1
// << 0 = 1 and '8' gives 1 << 6 = 64, while '0' and '1' give no bit.
int WeaponBit(const std::string& word)
{
    if (zintaric_game) {
        // Digits not listed here fall through to the common rule. A lone "6" is fine, since
        // word[1] is then the string's terminating zero.
        switch (word[0]) {
        case '6': return word[1] == 'a' ? 0x10000 : 0x10;
        case '9': return 0x800000;
        case '0': return 0x80;
        default: break;
        }
    }
    return word[0] >= '2' ? 1 << (word[0] - '2') : 0;
}

// Returns whether the game is the kavel game and its program has the field.
bool SetKavelField(const char* name, float value)
{
    float* field = kavel_game ? ED_GetFieldValue(current_player, name) : nullptr;
    if (field)
        *field = value;
    return field != nullptr;
}

void GiveAmmunition(const Ammunition& ammo, float amount)
{
    // In the kavel game the kind's own field is set first, and the shown count follows only if the
    // weapon in hand uses that kind. Giving 'l' 50 with weapon 64 sets ammo_lava_nails alone; with
    // weapon 128 it sets ammo_nails too. In other games the letters of the second kind do nothing.
    const bool in_use = kavel_game
                            ? SetKavelField(ammo.kavel_field, amount) &&
                                  (current_player->weapon > LAST_PLAIN_WEAPON) == ammo.second_kind
                            : !ammo.second_kind;
    if (in_use)
        (*current_player).*ammo.shown = amount;
}

std::string ChatLine(const std::string& prefix)
{
    std::string_view text = Cmd_Args();
    // Takes off the first and the last character: "hi" with its quotes has 4, so 2 are kept from
    // position 1. The max keeps a lone quote from wrapping the length below zero; it yields an
    // empty text.
    if (text.starts_with('"'))
        text = text.substr(1, std::max<size_t>(text.size(), 2) - 2);
    // The second cut makes room for the prefix: one of 9 characters leaves 53 for the text. The
    // line end is added afterwards, so that it is never cut off.
    return (prefix + std::string(text.substr(0, MAX_CHAT_LINE))).substr(0, MAX_CHAT_LINE) + '\n';
}

void Host_Say(bool team_only)
{
    // Nobody plays at a dedicated server's console, so such a line is not forwarded and carries
    // the host's name instead of a player's.
    const bool from_server = cmd_source == CommandSource::Console && IsDedicated();
    if ((!from_server && Host_ForwardToServer(Forward::Typed)) || Cmd_Argc() < 2)
        return;

    const std::string line = ChatLine(from_server ? "\1<" + Cvar_VariableString("hostname") + "> "
                                                  : '\1' + current_client->name + ": ");
    // Without teamplay, a team message goes to everyone. For the server's own line this is true as
    // well, which keeps the loop from reading current_player.
    const bool to_all = from_server || !team_only || teamplay.value == 0;
    for (ClientSlot& client : svs.Slots()) {
        if (client.active && client.spawned &&
            (to_all || client.edict->team == current_player->team))
            SV_RelayPrint(client, line);
    }
    // Skips the \1 that both prefixes begin with.
    Sys_Printf("%s", line.c_str() + 1);
}

} // namespace

void Host_God_f()
{
    if (ForwardOrMayCheat())
        ToggleFlag(FLAG_GODMODE, "godmode");
}

void Host_Notarget_f()
{
    if (ForwardOrMayCheat())
        ToggleFlag(FLAG_NOTARGET, "notarget");
}

void Host_Noclip_f()
{
    // IN_MouseMove reads noclip_mode too: while strafing, it then turns vertical mouse movement
    // into upward movement.
    if (ForwardOrMayCheat())
        noclip_mode = ToggleMovetype(MOVETYPE_NOCLIP, "noclip");
}

void Host_Fly_f()
{
    if (ForwardOrMayCheat())
        ToggleMovetype(MOVETYPE_FLY, "flymode");
}

void Host_Give_f()
{
    if (!ForwardOrMayCheat())
        return;

    const char letter = Cmd_Argv(1)[0];
    const auto amount = static_cast<float>(COM_ParseInt(Cmd_Argv(2), IntegerForm::Decimal));
    if (letter >= '0' && letter <= '9') {
        // The program keeps the item bits in a float, so they are widened to an integer, joined
        // and put back. Integers below 2^24 fit a float exactly, which covers 0x800000.
        current_player->items =
            static_cast<float>(ToInt(current_player->items) | WeaponBit(Cmd_Argv(1)));
    } else if (letter == 'h') {
        current_player->health = amount;
    } else if (letter == 's') {
        // One kind means no choice by weapon: both counts are set, and the first call does nothing
        // outside the kavel game.
        SetKavelField("ammo_shells1", amount);
        current_player->ammo_shells = amount;
    }
    for (const Ammunition& ammo : AMMUNITION) {
        if (ammo.letter == letter)
            GiveAmmunition(ammo, amount);
    }
}

void Host_Kill_f()
{
    if (Host_ForwardToServer(Forward::Typed))
        return;
    // Until the player has entered, the entity is nobody's and the game program does not expect it.
    if (current_player->health <= 0 || !current_client->spawned)
        SV_ClientPrintf("Can't suicide -- allready dead!\n");
    else
        SV_CallFor(current_player, progs_globals->client_kill);
}

void Host_Name_f()
{
    if (Cmd_Argc() == 1) {
        Con_Printf("\"name\" is \"%s\"\n", cl_name.string.c_str());
        return;
    }

    // Several words need no quotes: name big bad gives "big bad".
    const std::string& name = Cmd_Argc() == 2 ? Cmd_Argv(1) : Cmd_Args();
    if (cmd_source == CommandSource::Console) {
        if (name != cl_name.string) {
            Cvar_Set(cl_name.name, name);
            Host_ForwardToServer(Forward::Connected);
        }
        return;
    }

    ClientSlot& client = *current_client;
    // A client's first name replaces the placeholder and is not reported as a renaming.
    if (client.name != UNNAMED_CLIENT && client.name != name)
        Con_Printf("%s renamed to %s\n", client.name.c_str(), name.c_str());
    client.name = name.substr(0, MAX_NAME);
    // The program reaches the name through its own string reference, which has to be set again
    // whenever the slot's name changes.
    client.edict->net_name = PR_SetSlotString(client.Number(), client.name);

    MSG_WriteByte(sv.reliable_datagram, svc_updatename);
    MSG_WriteByte(sv.reliable_datagram, client.Number());
    MSG_WriteString(sv.reliable_datagram, client.name);
}

void Host_Color_f()
{
    if (Cmd_Argc() == 1) {
        Con_Printf("\"color\" is \"%i %i\"\n", ToInt(cl_color.value) >> 4,
                   ToInt(cl_color.value) & 15);
        Con_Printf("color <0-13> [0-13]\n");
        return;
    }

    const auto color_in = [](int argument) {
        return std::min(COM_ParseInt(Cmd_Argv(argument), IntegerForm::Decimal) & 15, LAST_COLOR);
    };
    // One argument serves for both halves. "color 4" gives 4 * 16 + 4 = 68, and "color 14 2" gives
    // 13 * 16 + 2 = 210.
    const int bottom = color_in(Cmd_Argc() == 2 ? 1 : 2);
    const int colors = color_in(1) * 16 + bottom;
    if (cmd_source == CommandSource::Console) {
        Cvar_SetValue(cl_color.name, static_cast<float>(colors));
        Host_ForwardToServer(Forward::Connected);
        return;
    }

    current_client->colors = colors;
    // Teams thus run from 1 to 14, and 0 is never assigned here. PutPlayerInGame derives the team
    // by the same rule.
    current_player->team = static_cast<float>(bottom + 1);
    MSG_WriteByte(sv.reliable_datagram, svc_updatecolors);
    MSG_WriteByte(sv.reliable_datagram, current_client->Number());
    MSG_WriteByte(sv.reliable_datagram, colors);
}

void Host_Say_f()
{
    Host_Say(false);
}

void Host_SayTeam_f()
{
    Host_Say(true);
}

void Host_Tell_f()
{
    if (Host_ForwardToServer(Forward::Typed) || Cmd_Argc() < 3)
        return;
    for (ClientSlot& client : svs.Slots()) {
        // Only the first match gets the line; if no name matches, the sender is told nothing.
        if (client.active && client.spawned && EqualsNoCase(client.name, Cmd_Argv(1))) {
            SV_RelayPrint(client, ChatLine(current_client->name + ": "));
            return;
        }
    }
}
