// Steps through cls.demos, behind the loading plaque.
#include "ui/demo_loop.h"

#include "core/command.h"
#include "core/console.h"
#include "scene/scene.h"
#include "ui/screen.h"

bool CL_NextDemo()
{
    if (cls.demonum == -1)
        return false;

    if (cls.demonum == MAX_DEMOS || cls.demos[cls.demonum].empty())
        cls.demonum = 0;
    if (cls.demos[cls.demonum].empty()) {
        Con_Printf("No demos listed with startdemos\n");
        cls.demonum = -1;
        return false;
    }

    SCR_BeginLoadingPlaque(); // only now, since it stays up until a demo has signed on
    Cbuf_InsertText("playdemo " + cls.demos[cls.demonum++] + "\n");
    return true;
}
