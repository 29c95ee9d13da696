// Dynamic lights: handing out their slots, and letting them fade.
#pragma once

#include "scene/entities.h"

// A blank light, good until the next call. A key other than 0 gets its own light back.
DynamicLight& CL_AllocDlight(int key);

// After a frame has been drawn.
void CL_DecayLights();

void CL_ClearLights();
