// The renderer's start, its preparation for a level, and the order of a frame.
#include "renderer/render.h"

#include "core/command.h"
#include "renderer/brush_entities.h"
#include "renderer/depths.h"
#include "renderer/edges.h"
#include "renderer/entities.h"
#include "renderer/frame_setup.h"
#include "renderer/particles.h"
#include "renderer/reports.h"
#include "renderer/sky.h"
#include "renderer/skybox.h"
#include "renderer/surface_cache.h"
#include "renderer/sweep.h"
#include "renderer/timerefresh.h"
#include "renderer/turbulence.h"
#include "renderer/variables.h"
#include "renderer/world.h"
#include "scene/scene.h"
#include "sound/sound.h"

namespace {

constexpr ColorShift WATER_TINT{{130, 80, 50}, 128};
constexpr ColorShift SLIME_TINT{{0, 25, 5}, 150};
constexpr ColorShift LAVA_TINT{{255, 80, 0}, 150};

// Not while the stages are timed: the mixer's time would count as theirs.
void KeepSoundFed()
{
    // Sound is topped up several times a frame, around the long stages.
    if (r_dspeeds.value == 0)
        S_ExtraUpdate();
}

// The table must be begun before anything is submitted, and stepped only after both the world and
// the brush entities are in it. Each call to the timer closes the stage that ran just before it.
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

// Solid counts as empty, and any value not named here gets the water tint.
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

} // namespace

void R_Init()
{
    Cmd_AddCommand("timerefresh", R_TimeRefresh_f);
    d_avx2 = D_ProcessorHasAvx2();
    R_RegisterVariables();
    // These follow the registration, since they set variables by name.
    Cvar_SetValue("r_maxedges", INITIAL_EDGES);
    Cvar_SetValue("r_maxsurfs", INITIAL_SURFACES);
    R_InitParticles();
}

// Needs cl.worldmodel to be set already. It drops what the renderer remembers of the last level
// before it prepares the new sky.
void R_NewMap()
{
    for (MapLeaf& leaf : cl.worldmodel->leafs)
        leaf.fragments = nullptr;
    R_ForgetEyeLeaf();
    R_ClearParticles();
    R_ResetReportMaxima();
    D_FitSurfaceCacheToLevel();

    for (const auto& texture : cl.worldmodel->textures) {
        // Entries of the texture list can be null, so each is checked before its name is read.
        if (texture && texture->name.starts_with("sky"))
            R_InitSky(*texture);
    }
    // A loaded sky box takes precedence: the flag is cleared after the sky textures were set up,
    // and DrawOpaque then skips surfaces marked SURFACE_SKY.
    R_LoadSkyBoxNamedIn(cl.worldmodel->entitytext);
    if (r_skyboxloaded)
        r_skytexture = false;
}

void R_ClearMemory()
{
    D_FlushSurfaceCache();
    R_FreeSkyBox();
    // With the flag off, no sky is drawn until a map sets one up again.
    r_skytexture = false;
    R_ForgetEyeLeaf();
}

void R_RenderView()
{
    FrameTimer timer;
    const FrameSetup frame = R_SetupFrame();
    if (!CL_WorldEntity() || !CL_WorldEntity()->model)
        Sys_Error("R_RenderView: NULL worldmodel");
    // Remembers how many entities the client listed, so that those added while drawing can be cut
    // off at the end.
    const size_t listed_entities = cl_visible_entities.size();

    KeepSoundFed();
    D_BeginDepths();
    R_EdgeDrawing(timer);
    KeepSoundFed();
    // Comes after the edge drawing, which has by then written the depths of the world and the
    // brush models.
    R_DrawEntitiesOnList();
    timer.Finished(FrameStage::Entities);
    R_DrawViewModel();
    timer.Finished(FrameStage::ViewModel);
    R_DrawParticles();
    timer.Finished(FrameStage::Particles);
    // Runs after the last drawing stage, so the warp takes in the particles and the view model
    // too.
    if (frame.underwater)
        D_UnderwaterWarp();

    // Another view may follow before the client lists its entities again, and would draw the static
    // ones twice.
    cl_visible_entities.resize(listed_entities);

    // The tint follows the leaf that holds the eye, and is set anew for every view.
    cl.cshifts[CSHIFT_CONTENTS] = ContentsTint(frame.eyeleaf.contents);
    R_EndFrameReports(timer);
}
