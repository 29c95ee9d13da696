// Keeps the drawing choices that reveal hidden things to a game that only one player sees.
#include "renderer/cheats.h"

#include "renderer/render.h"
#include "renderer/variables.h"
#include "scene/scene.h"

void R_ForbidCheats()
{
    if (cl.maxclients > 1) {
        for (const Cvar* cheat : {&r_draworder, &r_fullbright, &r_ambient, &r_drawflat}) {
            if (cheat->string != "0")
                Cvar_Set(cheat->name, "0");
        }
    }
    if (!r_localserver)
        r_draworder.value = 0;
}
