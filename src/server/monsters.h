// Monsters move in whole steps that the game program asks for, and keep away from ledges.
#pragma once

#include "vm/edict.h"

// Whether there is ground under all of the entity's box, give or take a stair.
bool SV_CheckBottom(EdictNum ent);

// Steps `dist` units toward a yaw without turning, and relinks. Returns whether it moved.
bool SV_StepToward(EdictNum ent, float yaw, float dist);

// Turns toward ideal_yaw by at most yaw_speed.
void SV_ChangeYaw(EdictNum ent);

// Takes one step of a chase after the goal_entity.
void SV_ChaseGoal(EdictNum ent, float dist);
