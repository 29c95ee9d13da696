// A fight that never ends, in the coloured light of the sample game's cavern: the player circles
// and fires, and two sentinels fire back.
#pragma once

#include "server/area.h"
#include "support/game.h"
#include "vm/vm.h"

inline void StartFight(const Game& game)
{
    constexpr EdictNum PLAYER{1};
    constexpr Vec3 BESIDE_THE_POOL{-260, 2048, 25};
    constexpr float ENDLESS = 1e6;

    game.Frames(16);
    PLAYER->origin = BESIDE_THE_POOL;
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
