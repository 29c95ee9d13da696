// Times a full turn of the view, to measure the renderer alone.
#include "renderer/timerefresh.h"

#include "core/console.h"
#include "core/scoped.h"
#include "renderer/frame_setup.h"
#include "renderer/render.h"
#include "renderer/video.h"
#include "renderer/view.h"
#include "scene/scene.h"
#include "system/system.h"

#include <mutex>

namespace {

constexpr int TIMEREFRESH_FRAMES = 128;

} // namespace

void R_TimeRefresh_f()
{
    // Rendering needs a loaded world, an eye leaf and a finished signon.
    if (!R_EyeLeaf() || !cl.worldmodel || cls.signon != SIGNONS) {
        Con_Printf("timerefresh: no level is being drawn\n");
        return;
    }

    double seconds = 0;
    {
        // Taken before the clock starts, so waiting for the buffer is not timed. It is held for
        // the whole turn and released before anything is printed.
        const std::lock_guard lock(vid_buffermutex);
        const ScopedValue angles(r_viewdef.angles, r_viewdef.angles);
        const double start = Sys_Seconds();
        for (int frame = 0; frame < TIMEREFRESH_FRAMES; frame++) {
            // Frame 32 looks towards 90 degrees and the last towards 357.1875, so no direction is
            // drawn twice. Without the cast, the integer division would always give 0.
            r_viewdef.angles[YAW] = static_cast<float>(frame) / TIMEREFRESH_FRAMES * 360;
            R_RenderView();
        }
        seconds = Sys_Seconds() - start;
    }
    Con_Printf("%f seconds (%f fps)\n", seconds, TIMEREFRESH_FRAMES / seconds);
}
