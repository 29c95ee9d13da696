// Draws the entities that have an alias model, after the world and against its depth.
#pragma once

struct Entity;

// Alias models drawn in this frame. The frame's set-up resets it.
inline int r_aliasdrawcount = 0;

// Culls, lights and draws an entity of the visible list.
void R_DrawAliasEntity(const Entity& entity);

// The same for the view weapon, which is never culled or quite dark, and stays in front of walls.
void R_DrawAliasWeapon(const Entity& entity);
