// The printed counts and times, and the graph of frame times.
#include "renderer/reports.h"

#include "core/console.h"
#include "renderer/alias.h"
#include "renderer/edges.h"
#include "renderer/frame.h"
#include "renderer/variables.h"
#include "renderer/video.h"

#include <algorithm>

namespace {

// Counts and times of a frame are printed, and frame times drawn as a graph, each only while its
// console variable is nonzero. R_BeginFrameReports reads the edge table as the last frame left it,
// so it must run before the new frame refills it; then it zeroes the counters. R_EndFrameReports
// prints them once the frame has filled them, with times from the caller's FrameTimer. The maxima
// and the graph's ring of samples outlive a frame.
constexpr int GRAPH_SAMPLES = 100;
constexpr double MILLISECONDS_PER_BAR = 10;
constexpr uint8_t BAR_COLOR = 255;
constexpr uint8_t GRAPH_BACKGROUND = 48;

std::array<uint8_t, GRAPH_SAMPLES> r_timegraph_samples{};
int newest_sample = 0;

// Raised only while the matching variable is on.
int most_surfaces = 0;
int most_edges = 0;

void ReportUse(const char* what, int used, int capacity, int& most)
{
    most = std::max(most, used);
    Con_Printf("Used %d of %d %s; %d max\n", used, capacity, what, most);
}

// A bar is two rows high, and only its lower row is lit. The graph ends at the frame's top.
void DrawGraphColumn(int x, int bottom, int bars)
{
    // Rows count upwards from the bottom. With r_graphheight at 10, rows 0 to 19 are painted, and
    // 3 bars light rows 0, 2 and 4.
    for (int row = 0; row <= bottom && static_cast<float>(row >> 1) + 1 <= r_graphheight.value;
         row++) {
        const bool lit = row % 2 == 0 && row / 2 < bars;
        vid.buffer[static_cast<ptrdiff_t>(bottom - row) * vid.rowbytes + x] =
            lit ? BAR_COLOR : GRAPH_BACKGROUND;
    }
}

// The newest frame is on the right.
void DrawTimeGraph(double milliseconds)
{
    newest_sample = (newest_sample + 1) % GRAPH_SAMPLES;
    r_timegraph_samples[newest_sample] = ToInt(milliseconds / MILLISECONDS_PER_BAR);

    const ViewRect& rect = r_viewdef.rect;
    // A view 320 wide gives 320 - 110 = 210, so the graph fills columns 210 down to 111. In one 80
    // wide the margin is held at 1, and the test of age stops at column 0.
    const int right = rect.width - std::max((rect.width - GRAPH_SAMPLES) / 2, 1);
    for (int age = 0; age < GRAPH_SAMPLES && age <= right; age++) {
        // The added GRAPH_SAMPLES keeps the dividend from going negative: slot 0 at age 1 gives
        // 99.
        const int sample = (newest_sample + GRAPH_SAMPLES - age) % GRAPH_SAMPLES;
        DrawGraphColumn(rect.x + right - age, rect.y + rect.height - 2,
                        r_timegraph_samples[sample]);
    }
}

void ReportStageTimes(const FrameTimer& timer)
{
    // A stage's time runs from the mark of the stage before it, so one missing Finished() would
    // spoil two figures.
    Con_Printf(
        "%3i %4.1fp %3iw %4.1fb %3is %4.1fe %4.1fv\n", ToInt(timer.MillisecondsSoFar()),
        timer.Milliseconds(FrameStage::Particles), ToInt(timer.Milliseconds(FrameStage::World)),
        timer.Milliseconds(FrameStage::BrushEntities), ToInt(timer.Milliseconds(FrameStage::Scan)),
        timer.Milliseconds(FrameStage::Entities), timer.Milliseconds(FrameStage::ViewModel));
}

} // namespace

void R_BeginFrameReports()
{
    const EdgeTable& table = r_edgetable;
    if (r_numsurfs.value != 0)
        ReportUse("surfs", table.SurfacesUsed(), table.surface_capacity, most_surfaces);
    if (r_numedges.value != 0)
        ReportUse("edges", table.EdgesUsed(), table.edge_capacity, most_edges);

    r_facesclipped = r_facesemitted = r_drawnsurfs = r_aliasdrawcount = 0;
    r_edgesshort = r_surfsshort = 0;
}

void R_EndFrameReports(const FrameTimer& timer)
{
    if (r_timegraph.value != 0)
        DrawTimeGraph(timer.MillisecondsSoFar());
    if (r_polymodelstats.value != 0)
        Con_Printf("%3i polygon model drawn\n", r_aliasdrawcount);
    if (r_speeds.value != 0) {
        Con_Printf("%5.1f ms %3i/%3i/%3i poly %3i surf\n", timer.MillisecondsSoFar(),
                   r_facesclipped, r_facesemitted, r_drawnsurfs, static_cast<int>(r_cachebuilds));
        // Cleared only once printed, so the first line after r_speeds is switched on also covers
        // builds of earlier frames.
        r_cachebuilds = 0;
    }
    if (r_dspeeds.value != 0)
        ReportStageTimes(timer);
    if (r_reportsurfout.value != 0 && r_surfsshort != 0)
        Con_Printf("Short %d surfaces\n", r_surfsshort);
    if (r_reportedgeout.value != 0 && r_edgesshort != 0) // neighbours would have shared some
        Con_Printf("Short roughly %d edges\n", static_cast<int>(r_edgesshort * 2 / 3));
}

void R_ResetReportMaxima()
{
    most_surfaces = most_edges = 0;
}
