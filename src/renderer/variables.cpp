// Defines and registers the renderer's console variables.
#include "renderer/variables.h"

// The first string is the name, the second the starting value. Variables from here to d_mipscale
// have external linkage, which lets other renderer code read them through the header's externs.
Cvar r_draworder{"r_draworder", "0"};
Cvar r_speeds{"r_speeds", "0"};
Cvar r_timegraph{"r_timegraph", "0"};
Cvar r_graphheight{"r_graphheight", "10"};
Cvar r_drawflat{"r_drawflat", "0"};
Cvar r_ambient{"r_ambient", "0"};
Cvar r_clearcolor{"r_clearcolor", "2"};
Cvar r_waterwarp{"r_waterwarp", "1"};
Cvar r_fullbright{"r_fullbright", "0"};
Cvar r_drawentities{"r_drawentities", "1"};
Cvar r_drawviewmodel{"r_drawviewmodel", "1"};
Cvar r_polymodelstats{"r_polymodelstats", "0"};
Cvar r_dspeeds{"r_dspeeds", "0"};
Cvar r_reportsurfout{"r_reportsurfout", "0"};
Cvar r_numsurfs{"r_numsurfs", "0"};
Cvar r_reportedgeout{"r_reportedgeout", "0"};
Cvar r_numedges{"r_numedges", "0"};
// With r_aliastransadj this sets where a model counts as far. In a 320 by 152 view 90 degrees
// wide, the defaults put a model of size 2 at 200 + 100 * 2 = 400.
Cvar r_aliastransbase{"r_aliastransbase", "200"};
Cvar r_aliastransadj{"r_aliastransadj", "100"};
Cvar d_mipcap{"d_mipcap", "0"};
Cvar d_mipscale{"d_mipscale", "1"};

namespace {

// Only shown to the user.
Cvar r_maxsurfs{"r_maxsurfs", "0"};
Cvar r_maxedges{"r_maxedges", "0"};
Cvar d_subdiv16{"d_subdiv16", "1"};

} // namespace

// Defining a variable doesn't register it, so a new one needs an entry here too. fov, viewsize and
// lcd_x are registered elsewhere.
void R_RegisterVariables()
{
    Cvar_RegisterVariables(r_draworder, r_speeds, r_timegraph, r_graphheight, r_drawflat, r_ambient,
                           r_clearcolor, r_waterwarp, r_fullbright, r_drawentities, r_drawviewmodel,
                           r_polymodelstats, r_dspeeds, r_reportsurfout, r_maxsurfs, r_numsurfs,
                           r_reportedgeout, r_maxedges, r_numedges, r_aliastransbase,
                           r_aliastransadj, d_subdiv16, d_mipcap, d_mipscale);
}
