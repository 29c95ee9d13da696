// Draws the entities that have a sprite model, after the world and against its depth.
#pragma once

struct Entity;

void R_DrawSprite(const Entity& entity);
