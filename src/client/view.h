// The camera: where the player's eye and weapon are in each frame.
#pragma once

#include "core/cvar.h"

// The screen update draws the crosshair.
extern Cvar crosshair;
extern Cvar cl_crossx;
extern Cvar cl_crossy;

extern Cvar chase_active;

// Registers the variables and commands of the view, the palette and the chase camera.
void V_Init();

// Places the camera and draws the 3D view. Needs a signed-on client, a level and vid_buffermutex.
void V_RenderScene();

// While the player is not looking up or down, the pitch drifts back to the slope of the ground.
void V_StartPitchDrift();
void V_StopPitchDrift();

// Reads svc_damage: flashes the screen and kicks the view away from the blow.
void V_ReadDamageMessage();
void V_ClearDamageKick();
