// Moving the entities between the server's updates, and the lights and trails that they give off.
#pragma once

#include "scene/entities.h"

// Registers "entities" and "cl_nolerp".
void CL_InitEntities();

// Creates the entity, and all below it, on first use. A number out of bounds is a host error.
Entity& CL_EntityNum(int number);

// Once a frame: settles the client's time, places every entity and lists the visible ones.
void CL_RelinkEntities();

// A blank light, good until the next call. A key other than 0 gets its own light back.
DynamicLight& CL_AllocDlight(int key);

// After a frame has been drawn.
void CL_DecayLights();
void CL_ClearLights();
