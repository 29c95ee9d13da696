// Static entities are not listed anew each frame. They are tied once to the leaves that they touch,
// and the world walk picks them up there.
#pragma once

#include "scene/entities.h"

// The entity must stay where it is, in memory and in the world, until it is unlinked or the level
// ends.
void R_AddEfrags(Entity& entity);

void R_UnlinkEntityFragments(Entity& entity);

// Adds the entities of a leaf's fragments to cl_visible_entities, each once a frame.
void R_StoreEfrags(const Efrag* fragments);
