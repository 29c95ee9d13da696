// The defaults of the rule variables, which of them are announced to the players, and how a new
// level settles them.
#include "server/rules.h"

#include "core/math.h"

#include <algorithm>

// Defines the rule variables with their default text; the two register functions hand them to the
// variable system, and SV_SettleRules later corrects the chosen values before a level loads.
Cvar skill{"skill", "1"};
Cvar deathmatch{"deathmatch", "0"};
Cvar coop{"coop", "0"};
Cvar teamplay{"teamplay", "0", CVAR_SERVER};
Cvar pausable{"pausable", "1"};

Cvar sv_maxvelocity{"sv_maxvelocity", "2000"};
Cvar sv_gravity{"sv_gravity", "800", CVAR_SERVER};
Cvar sv_friction{"sv_friction", "4", CVAR_SERVER};
Cvar edgefriction{"edgefriction", "2"};
Cvar sv_stopspeed{"sv_stopspeed", "100"};
Cvar sv_maxspeed{"sv_maxspeed", "320", CVAR_SERVER};
Cvar sv_accelerate{"sv_accelerate", "10"};
Cvar sv_idealpitchscale{"sv_idealpitchscale", "0.8"};
Cvar sv_aim{"sv_aim", "0.93"};
Cvar sv_nostep{"sv_nostep", "0"};

namespace {

// Only game programs give these a meaning.
Cvar fraglimit{"fraglimit", "0", CVAR_SERVER};
Cvar timelimit{"timelimit", "0", CVAR_SERVER};
Cvar samelevel{"samelevel", "0"};
Cvar noexit{"noexit", "0", CVAR_SERVER};
Cvar temp1{"temp1", "0"};

} // namespace

void SV_RegisterGameRules()
{
    // The file-local variables can be registered only here, where their names are visible.
    Cvar_RegisterVariables(fraglimit, timelimit, teamplay, samelevel, noexit, skill, deathmatch,
                           coop, pausable, temp1);
}

void SV_SettleRules()
{
    // With both modes set, coop wins. The variable itself is overwritten, so deathmatch stays 0
    // until something sets it again.
    if (coop.value != 0)
        Cvar_SetValue("deathmatch", 0);
    // Adding 0.5 makes the conversion pick the nearest skill: 1.6 gives 2.1 and so 2, while 7 is
    // held to 3.
    current_skill = ToInt(std::clamp(skill.value + 0.5, 0.0, 3.0));
    Cvar_SetValue("skill", static_cast<float>(current_skill));
}

void SV_RegisterPhysicsRules()
{
    Cvar_RegisterVariables(sv_maxvelocity, sv_gravity, sv_friction, edgefriction, sv_stopspeed,
                           sv_maxspeed, sv_accelerate, sv_idealpitchscale, sv_aim, sv_nostep);
}
