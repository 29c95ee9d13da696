// A fight that never ends, in the coloured light of the sample game's "beacon": the player circles
// and fires, and sentinels fire back.
#pragma once

#include "server/area.h"
#include "support/game.h"
#include "vm/vm.h"

// Where the player starts, facing the middle of the room.
constexpr Vec3 ROTUNDA{-230, 0, 25};
constexpr Vec3 CAVERN{-260, 2048, 25}; // a third of the view is lit water, the dearest of surfaces

inline void StartFight(const Game& game, Vec3 place)
{
    constexpr EdictNum PLAYER{1};
    constexpr float ENDLESS = 1e6;

    game.Frames(16);
    PLAYER->origin = place;
    SV_LinkEdict(PLAYER, Touch::Nothing);
    for (EdictNum ent{1}; ent.number < num_edicts; ++ent.number) {
        if (PR_GetString(ent->classname) == std::string_view("monster_sentinel"))
            ent->health = ENDLESS;
    }
    cl.viewangles = {};
    game.Type("god; give 3; give s 250; give n 250");
    game.Type("cl_sidespeed 120; cl_yawspeed 26; +moveright; +left; +attack");
}

// Uses each weapon for half of the frames.
inline void Fight(const Game& game, int frames)
{
    for (const char* choice : {"impulse 1\n", "impulse 2\n"}) {
        Cbuf_AddText(choice);
        game.Frames(frames / 2);
    }
}

inline void StopFight(const Game& game)
{
    game.Type("-moveright; -left; -attack");
}
