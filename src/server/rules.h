// The variables that set the rules of a game and the feel of its physics.
#pragma once

#include "core/cvar.h"

extern Cvar skill;
extern Cvar deathmatch;
extern Cvar coop;
extern Cvar teamplay;
extern Cvar pausable;

extern Cvar sv_maxvelocity;
extern Cvar sv_gravity;
extern Cvar sv_friction;
extern Cvar edgefriction;
extern Cvar sv_stopspeed;
extern Cvar sv_maxspeed;
extern Cvar sv_accelerate;
extern Cvar sv_idealpitchscale;
extern Cvar sv_aim;
extern Cvar sv_nostep;

// The level's, from 0 to 3. A change of `skill` waits for the next level.
inline int current_skill = 0;

void SV_RegisterGameRules();

// Fixes the rules for a level that is about to load: coop excludes deathmatch, and the skill is
// rounded into its range and becomes current_skill.
void SV_SettleRules();
void SV_RegisterPhysicsRules();
