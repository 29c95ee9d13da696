// The sky box: six pictures on a cube around the eye, seen through the level's sky faces.
#pragma once

#include "models/map.h"

#include <string_view>

inline bool r_skyboxloaded = false;

// Loads gfx/env/<name>dn.tga and its five companions. Unless all are there, there is no box.
void R_LoadSkyBox(std::string_view name);

// Loads the box that a level's entity text names, unless one is loaded already.
void R_LoadSkyBoxNamedIn(std::string_view entitytext);

void R_FreeSkyBox();

inline bool R_SkyBoxReplaces(const MapSurface& face)
{
    return r_skyboxloaded && (face.flags & SURFACE_SKY);
}

// Submits the box behind all of the world, unless that was done in this frame already.
void R_EmitSkyBox();
