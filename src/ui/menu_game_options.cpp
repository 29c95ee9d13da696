// The rules and the first level of a new network game.
#include "ui/menu_screens.h"

#include "core/arguments.h"
#include "core/clock.h"
#include "core/command.h"
#include "core/text.h"
#include "server/rules.h"
#include "server/server.h"
#include "sound/sound.h"
#include "ui/draw.h"
#include "ui/episodes.h"
#include "ui/keys.h"
#include "ui/menu_widgets.h"
#include "ui/screen.h"

#include <algorithm>

namespace {

// Lets the player set up a network game row by row, then queues the commands that start it. Some
// rows change console variables at once, so those settings last even if no game is begun. The
// player count, episode and level are kept in this code's own variables and take effect through
// the queued commands. Enter and the sideways keys share one function that changes the row under
// the cursor, while the first row starts the game.
enum GameOptionRow {
    ROW_BEGIN,
    ROW_MAX_PLAYERS,
    ROW_GAME_TYPE,
    ROW_TEAMPLAY,
    ROW_SKILL,
    ROW_FRAG_LIMIT,
    ROW_TIME_LIMIT,
    ROW_EPISODE,
    ROW_LEVEL,
    GAME_OPTION_ROWS,
};
// Indexed by GameOptionRow, so a new row needs its place here too. The 16-unit steps set the first
// row and the episode apart from the rest.
constexpr int ROW_Y[GAME_OPTION_ROWS] = {40, 56, 64, 72, 80, 88, 96, 112, 120};
constexpr int VALUE_X = 160;

constexpr int MIN_PLAYERS = 2;
constexpr double NOTICE_SECONDS = 5;

constexpr const char* SKILL_NAMES[] = {"Easy difficulty", "Normal difficulty", "Hard difficulty",
                                       "Nightmare difficulty"};
constexpr const char* TEAMPLAY_NAMES[] = {"Off",           "No Friendly Fire", "Friendly Fire",
                                          "Tag",           "Capture the Flag", "One Flag CTF",
                                          "Three Team CTF"};
// Counts from the front of TEAMPLAY_NAMES, so the base modes have to stay first.
constexpr int BASE_TEAMPLAY_MODES = 3; // the others belong to a mission pack

int menu_gameopt_cursor = ROW_BEGIN;
int menu_maxplayers = 0; // until first chosen
int menu_startepisode = 0;
int menu_startlevel = 0; // within the episode
// Starts far enough back that no notice shows: at a realtime of 0 the difference is exactly 5,
// which is not below NOTICE_SECONDS.
double menu_playernotice_time = -NOTICE_SECONDS;

const Episode& ChosenEpisode()
{
    // The index is not checked here; it starts at 0 and changes through Menu_Wrap with the number
    // of episodes.
    return Menu_Episodes()[menu_startepisode];
}

const Level& ChosenLevel()
{
    return ChosenEpisode().levels[menu_startlevel];
}

int TeamplayModes()
{
    return kavel_game ? std::ssize(TEAMPLAY_NAMES) : BASE_TEAMPLAY_MODES;
}

const char* TeamplayName()
{
    const int mode = ToInt(teamplay.value);
    // The console can set the variable to a number that has no name here. A mode of 5 without
    // kavel_game shows as "Off", and the variable itself is left alone.
    return TEAMPLAY_NAMES[mode >= 0 && mode < TeamplayModes() ? mode : 0];
}

const char* SkillName()
{
    constexpr unsigned HARDEST = std::size(SKILL_NAMES) - 1;
    // Larger numbers show as the last name: a skill of 7 becomes index 3.
    return SKILL_NAMES[std::min<unsigned>(ToInt(skill.value), HARDEST)];
}

std::string LimitText(const char* variable, const char* unit)
{
    const float limit = Cvar_VariableValue(variable);
    return limit == 0 ? "none" : COM_FormatTemp("%i %s", ToInt(limit), unit);
}

void CycleVariable(const char* variable, int step, int most)
{
    // `most` is itself an allowed value, while Menu_Wrap takes a count, hence the 1 added.
    Cvar_SetValue(variable, Menu_Wrap(ToInt(Cvar_VariableValue(variable)), step, most + 1));
}

void ChangeMaxPlayers(int direction)
{
    const int capacity = std::ssize(svs.clients);
    // Compared before the limit is applied: with 4 slots and 4 players chosen, one more makes 5,
    // so the notice starts and the count stays at 4.
    if (menu_maxplayers + direction > capacity)
        menu_playernotice_time = realtime;
    // Stops at the ends instead of wrapping round: one less than 2 players is still 2.
    menu_maxplayers = std::max(std::min(menu_maxplayers + direction, capacity), MIN_PLAYERS);
}

void Menu_AdjustGameOption(int direction)
{
    switch (menu_gameopt_cursor) {
    case ROW_MAX_PLAYERS: ChangeMaxPlayers(direction); break;
    // There are two game types, so either direction switches to the other one.
    case ROW_GAME_TYPE: Cvar_SetValue(coop.name, coop.value == 0); break;
    case ROW_TEAMPLAY: CycleVariable(teamplay.name, direction, TeamplayModes() - 1); break;
    case ROW_SKILL: CycleVariable(skill.name, direction, std::ssize(SKILL_NAMES) - 1); break;
    case ROW_FRAG_LIMIT: CycleVariable("fraglimit", 10 * direction, 100); break;
    case ROW_TIME_LIMIT: CycleVariable("timelimit", 5 * direction, 60); break;
    case ROW_EPISODE:
        menu_startepisode = Menu_Wrap(menu_startepisode, direction, std::ssize(Menu_Episodes()));
        // The new episode may have fewer levels, and the old index could then lie past the end of
        // its list.
        menu_startlevel = 0;
        break;
    case ROW_LEVEL:
        menu_startlevel = Menu_Wrap(menu_startlevel, direction, std::ssize(ChosenEpisode().levels));
        break;
    }
}

void BeginGame()
{
    // The commands run in the order they are queued: a running game is left first, and "map" comes
    // last so that the player count is already set when the level starts.
    if (sv.active)
        Cbuf_AddText("disconnect\n");
    Cbuf_AddText("listen 0\n"); // so that "maxplayers" listens afresh, on the chosen port
    Cbuf_AddText(COM_FormatTemp("maxplayers %i\n", menu_maxplayers));
    SCR_BeginLoadingPlaque();
    Cbuf_AddText(COM_FormatTemp("map %s\n", ChosenLevel().map));
}

} // namespace

void Menu_EnterGameOptions()
{
    // Zero marks the first visit. Later visits keep the count that the player chose.
    if (menu_maxplayers == 0)
        menu_maxplayers = svs.maxclients;
    // After a single-player game the count is 1, too few for a network game, so all the client
    // slots are offered instead.
    if (menu_maxplayers < MIN_PLAYERS)
        menu_maxplayers = std::ssize(svs.clients);
    Menu_Open(MenuState::GameOptions);
}

void Menu_DrawGameOptions()
{
    // Labels are padded with spaces to line up on the right, so they are printed from 0 and the
    // values from one common column.
    const auto draw_row = [](GameOptionRow row, std::string_view label, std::string_view value) {
        Menu_Print(0, ROW_Y[row], label);
        Menu_Print(VALUE_X, ROW_Y[row], value);
    };
    Menu_DrawPlaqueAndTitle("gfx/p_multi.lmp");
    Menu_DrawButton(VALUE_X, ROW_Y[ROW_BEGIN], 10, "begin game");
    draw_row(ROW_MAX_PLAYERS, "      Max players", std::to_string(menu_maxplayers));
    draw_row(ROW_GAME_TYPE, "        Game Type", coop.value != 0 ? "Cooperative" : "Deathmatch");
    draw_row(ROW_TEAMPLAY, "        Teamplay", TeamplayName());
    draw_row(ROW_SKILL, "            Skill", SkillName());
    draw_row(ROW_FRAG_LIMIT, "       Frag Limit", LimitText("fraglimit", "frags"));
    draw_row(ROW_TIME_LIMIT, "       Time Limit", LimitText("timelimit", "minutes"));
    draw_row(ROW_EPISODE, "         Episode", ChosenEpisode().title);
    draw_row(ROW_LEVEL, "           Level", ChosenLevel().title);
    // The map's own name goes one text line below the title; this is not a row that the cursor can
    // reach.
    Menu_Print(VALUE_X, ROW_Y[ROW_LEVEL] + GLYPH_SIZE, ChosenLevel().map);
    Menu_DrawArrow(144, ROW_Y[menu_gameopt_cursor]);

    constexpr std::string_view TOO_MANY_PLAYERS[] = {
        "  More than 4 players   ",
        " requires using command ",
        "line parameters; please ",
        "   see techinfo.txt.    ",
    };
    // Nothing has to switch the notice off. It stops showing once realtime is 5 seconds past the
    // last attempt.
    if (realtime - menu_playernotice_time < NOTICE_SECONDS)
        Menu_DrawNotice(64, 146, TOO_MANY_PLAYERS);
}

void Menu_KeyGameOptions(int key)
{
    const int direction = Menu_Sideways(key);
    if (key == K_ESCAPE) {
        Menu_EnterTransport();
    } else if (key == K_ENTER) {
        S_LocalSound(SOUND_CONFIRM);
        if (menu_gameopt_cursor == ROW_BEGIN)
            BeginGame();
        else
            Menu_AdjustGameOption(1);
    } else if (direction != 0 && menu_gameopt_cursor != ROW_BEGIN) {
        S_LocalSound(SOUND_CHANGE);
        Menu_AdjustGameOption(direction);
    } else {
        Menu_MoveCursor(menu_gameopt_cursor, GAME_OPTION_ROWS, key);
    }
}
