// Readies the camera, the visible leaves, the light and the draw target for a frame.
#include "renderer/frame_setup.h"

#include "renderer/cheats.h"
#include "renderer/frame.h"
#include "renderer/light.h"
#include "renderer/reports.h"
#include "renderer/surface_cache.h"
#include "renderer/target.h"
#include "renderer/turbulence.h"
#include "renderer/variables.h"
#include "renderer/video.h"
#include "renderer/view.h"
#include "renderer/world.h"
#include "scene/scene.h"

#include <algorithm>
#include <utility>

namespace {

constexpr float MAX_AMBIENT = 1 << 20; // either way; keeps the sums of light from overflowing
constexpr float MIN_WARP_SIZE = 16;    // leaves room for a view in a window of any shape

alignas(16) std::array<uint8_t, size_t{WARP_WIDTH} * WARP_HEIGHT> r_warpbuffer;

const MapLeaf* r_eyeleaf = nullptr; // null before a level's first frame
bool r_warpactive = false;
float cached_fullbright = 0; // what the surface cache was lit with

void SetUpLight()
{
    const int ambient = ToInt(std::fmin(std::fmax(r_ambient.value, -MAX_AMBIENT), MAX_AMBIENT));
    r_viewdef.ambientbase = ambient * NORMAL_BRIGHTNESS;
    r_viewdef.ambientlight = std::max(ambient, 0);

    if (std::exchange(cached_fullbright, r_fullbright.value) != r_fullbright.value)
        D_FlushSurfaceCache();
    R_StepLightStyles();
}

// The whole frame is shrunk into the warp buffer, keeping its proportions.
void ProjectIntoWarpBuffer()
{
    const auto frame_width = static_cast<float>(vid.width);
    const auto frame_height = static_cast<float>(vid.height);
    float width = WARP_WIDTH;
    float height = frame_height * WARP_WIDTH / frame_width;
    if (height > WARP_HEIGHT) {
        width = width * WARP_HEIGHT / height;
        height = WARP_HEIGHT;
    }
    width = std::max(width, MIN_WARP_SIZE);
    height = std::max(height, MIN_WARP_SIZE);

    R_SetViewProjection({0, 0, ToInt(width), ToInt(height)},
                        ToInt(static_cast<float>(sbar_lines) * height / frame_height),
                        vid.aspect * (frame_width / frame_height) * (height / width));
}

// The projection is made anew with every choice, so that it can never be one for another target.
void ChooseDrawTarget()
{
    if (r_warpactive) {
        d_drawtarget = r_warpbuffer.data();
        d_drawrowbytes = WARP_WIDTH;
        ProjectIntoWarpBuffer();
    } else {
        d_drawtarget = vid.buffer;
        d_drawrowbytes = vid.rowbytes;
        R_SetViewProjection({0, 0, vid.width, vid.height}, sbar_lines, vid.aspect);
    }
}

} // namespace

FrameSetup R_SetupFrame()
{
    R_ForbidCheats();
    R_BeginFrameReports();
    SetUpLight();
    r_framenumber++;

    const Axes axes = AngleToAxes(r_viewdef.angles);
    r_vieworigin = r_viewdef.origin;
    r_viewaxes = axes;

    const MapLeaf* eyeleaf = Mod_PointInLeaf(r_vieworigin, cl.worldmodel);
    if (std::exchange(r_eyeleaf, eyeleaf) != eyeleaf)
        R_MarkVisibleLeaves(*eyeleaf);
    r_warpactive = r_waterwarp.value != 0 && eyeleaf->contents <= CONTENTS_WATER;

    ChooseDrawTarget();
    r_frustum = R_TransformFrustum(r_vieworigin, axes);
    D_BeginCacheFrame();
    return {*eyeleaf, r_warpactive};
}

const MapLeaf* R_EyeLeaf()
{
    return r_eyeleaf;
}

void R_ForgetEyeLeaf()
{
    r_eyeleaf = nullptr;
}
