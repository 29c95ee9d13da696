// Moving the entities between the server's updates, and the effects that they give off.
#pragma once

#include "scene/entities.h"

constexpr int MAX_CLIENT_ENTITIES = 1 << 20;

// Registers "entities" and "cl_nolerp".
void CL_InitEntities();

// Creates the entity on first use. The number must be within the limit.
Entity& CL_EntityNum(int number);

// Once a frame: settles the client's time, places every entity and lists the visible ones.
void CL_RelinkEntities();
