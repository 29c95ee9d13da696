// The renderer's console variables.
#pragma once

#include "core/cvar.h"

// What is drawn, and how.
extern Cvar r_draworder; // the farthest face wins
extern Cvar r_drawflat;
extern Cvar r_ambient;
extern Cvar r_fullbright;
extern Cvar r_clearcolor;
extern Cvar r_waterwarp;
extern Cvar r_drawentities;
extern Cvar r_drawviewmodel;
extern Cvar r_aliastransbase;
extern Cvar r_aliastransadj;
extern Cvar d_mipcap;   // the sharpest mip level to use
extern Cvar d_mipscale; // larger: coarser levels set in sooner

// Reports.
extern Cvar r_speeds;
extern Cvar r_dspeeds;
extern Cvar r_timegraph;
extern Cvar r_graphheight;
extern Cvar r_polymodelstats;
extern Cvar r_numsurfs;
extern Cvar r_numedges;
extern Cvar r_reportsurfout;
extern Cvar r_reportedgeout;

void R_RegisterVariables();
