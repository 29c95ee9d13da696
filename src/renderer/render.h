// The 3D renderer as the layers above it drive it. Engine thread only.
#pragma once

// The last frame needed more lit surfaces than the surface cache holds.
inline bool r_cachethrash = false;

// The view keeps this equal to sv.active: only one's own game may be drawn inside out.
inline bool r_localserver = false;

// After VID_Init.
void R_Init();

// Once cl.worldmodel and the other models of a level are loaded, before its first frame.
void R_NewMap();

// Lets go of everything that points into the level's models. Call it before they are released.
void R_ClearMemory();

// Between frames: makes the surface cache one base size larger if the last frame thrashed it.
void R_GrowSurfaceCache();

// Before each R_RenderView: finds the faces that the dynamic lights reach.
void R_MarkDynamicLights();

// Draws the view of r_viewdef into the frame and sets the contents tint, cl.cshifts[0]. The caller
// holds vid_buffermutex.
void R_RenderView();
