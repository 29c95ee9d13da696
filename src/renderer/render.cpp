// The renderer's start, its preparation for a level, and the order of a frame.
#include "renderer/render.h"

#include "core/command.h"
#include "core/console.h"
#include "core/scoped.h"
#include "renderer/brush_entities.h"
#include "renderer/edges.h"
#include "renderer/entities.h"
#include "renderer/frame.h"
#include "renderer/light.h"
#include "renderer/particles.h"
#include "renderer/reports.h"
#include "renderer/sky.h"
#include "renderer/skybox.h"
#include "renderer/surface_cache.h"
#include "renderer/sweep.h"
#include "renderer/target.h"
#include "renderer/turbulence.h"
#include "renderer/variables.h"
#include "renderer/video.h"
#include "renderer/world.h"
#include "scene/scene.h"
#include "sound/sound.h"

#include <algorithm>

namespace {

constexpr int TIMEREFRESH_FRAMES = 128;
constexpr float MAX_AMBIENT = 1 << 20; // either way; keeps the sums of light from overflowing
constexpr float MIN_WARP_SIZE = 16;    // leaves room for a view in a window of any shape

constexpr ColorShift WATER_TINT{{130, 80, 50}, 128};
constexpr ColorShift SLIME_TINT{{0, 25, 5}, 150};
constexpr ColorShift LAVA_TINT{{255, 80, 0}, 150};

alignas(16) std::array<uint8_t, size_t{WARP_WIDTH} * WARP_HEIGHT> r_warpbuffer;

const MapLeaf* r_eyeleaf = nullptr; // null before a level's first frame
bool r_warpactive = false;
float cached_fullbright = 0; // what the surface cache was lit with

// Only the first entity is read: the world's own.
void LoadSkyBoxNamedIn(std::string_view text)
{
    std::optional<std::string_view> key = COM_Parse(text);
    if (!key)
        return;
    if (key == "{")
        key = COM_Parse(text);

    for (; key != "}"; key = COM_Parse(text)) {
        const std::optional<std::string_view> value = COM_Parse(text);
        if (!key || !value) {
            Con_Printf("R_NewMap: Entities: EOF without closing brace");
            return;
        }
        if (value == "}") {
            Con_Printf("R_NewMap: Entities: closing brace without data");
            return;
        }
        const bool names_sky = EqualsNoCase(*key, "sky") || EqualsNoCase(*key, "sky0");
        if (names_sky && !value->empty() && !r_skyboxloaded)
            R_LoadSkyBox(*value);
    }
}

// These would let a player see what the others cannot.
void ForbidCheats()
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

void R_SetupFrame()
{
    ForbidCheats();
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
}

// Not while the stages are timed: the mixer's time would count as theirs.
void KeepSoundFed()
{
    if (r_dspeeds.value == 0)
        S_ExtraUpdate();
}

void R_EdgeDrawing(FrameTimer& timer)
{
    R_BeginEdgeTable();
    timer.Finished(FrameStage::Setup);
    R_SubmitWorld();
    timer.Finished(FrameStage::World);
    R_DrawBrushEntitiesOnList();
    timer.Finished(FrameStage::BrushEntities);
    KeepSoundFed();
    R_StepEdgeTable();
    timer.Finished(FrameStage::Scan);
}

ColorShift ContentsTint(int contents)
{
    switch (contents) {
    case CONTENTS_EMPTY:
    case CONTENTS_SOLID: return cshift_empty;
    case CONTENTS_SLIME: return SLIME_TINT;
    case CONTENTS_LAVA: return LAVA_TINT;
    default: return WATER_TINT;
    }
}

// Turns once on the spot.
void R_TimeRefresh_f()
{
    if (!r_eyeleaf || !cl.worldmodel || cls.signon != SIGNONS) {
        Con_Printf("timerefresh: no level is being drawn\n");
        return;
    }

    double seconds = 0;
    {
        const std::lock_guard lock(vid_buffermutex);
        const ScopedValue angles(r_viewdef.angles, r_viewdef.angles);
        const double start = Sys_Seconds();
        for (int frame = 0; frame < TIMEREFRESH_FRAMES; frame++) {
            r_viewdef.angles[YAW] = static_cast<float>(frame) / TIMEREFRESH_FRAMES * 360;
            R_RenderView();
        }
        seconds = Sys_Seconds() - start;
    }
    Con_Printf("%f seconds (%f fps)\n", seconds, TIMEREFRESH_FRAMES / seconds);
}

} // namespace

void R_Init()
{
    Cmd_AddCommand("timerefresh", R_TimeRefresh_f);
    d_avx2 = D_ProcessorHasAvx2();
    R_RegisterVariables();
    Cvar_SetValue("r_maxedges", INITIAL_EDGES);
    Cvar_SetValue("r_maxsurfs", INITIAL_SURFACES);
    R_InitParticles();
}

void R_NewMap()
{
    for (MapLeaf& leaf : cl.worldmodel->leafs)
        leaf.fragments = nullptr;
    r_eyeleaf = nullptr;
    R_ClearParticles();
    R_ResetReportMaxima();
    D_FitSurfaceCacheToLevel();

    for (const auto& texture : cl.worldmodel->textures) {
        if (texture && texture->name.starts_with("sky"))
            R_InitSky(*texture);
    }
    LoadSkyBoxNamedIn(cl.worldmodel->entitytext);
    if (r_skyboxloaded)
        r_skytexture = false;
}

void R_ClearMemory()
{
    D_FlushSurfaceCache();
    R_FreeSkyBox();
    r_skytexture = false;
    r_eyeleaf = nullptr;
}

void R_RenderView()
{
    FrameTimer timer;
    R_SetupFrame();
    if (!CL_WorldEntity() || !CL_WorldEntity()->model)
        Sys_Error("R_RenderView: NULL worldmodel");
    const size_t listed_entities = cl_visible_entities.size();

    KeepSoundFed();
    R_EdgeDrawing(timer);
    KeepSoundFed();
    R_DrawEntitiesOnList();
    timer.Finished(FrameStage::Entities);
    R_DrawViewModel();
    timer.Finished(FrameStage::ViewModel);
    R_DrawParticles();
    timer.Finished(FrameStage::Particles);
    if (r_warpactive)
        D_UnderwaterWarp();

    // Another view may follow before the client lists its entities again, and would draw the static
    // ones twice.
    cl_visible_entities.resize(listed_entities);

    cl.cshifts[CSHIFT_CONTENTS] = ContentsTint(r_eyeleaf->contents);
    R_EndFrameReports(timer);
}
