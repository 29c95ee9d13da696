// Each row is walked from edge to edge, with a stack of the surfaces under the walk, nearest on
// top. Whenever the top changes, the old one gets a span. Fences hide nothing, so they stay off the
// stack and get spans for their whole width.
//
// A surface is on the stack exactly while its nesting is above 0, whatever edges a damaged map has.
#include "renderer/sweep.h"

#include "renderer/edges.h"
#include "renderer/rasterize.h"
#include "sound/sound.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int INITIAL_SPANS = 3000;

// Kept from frame to frame, so that a steady frame allocates nothing.
struct SweepMemory {
    std::vector<EdgeCrossing> active; // the edges that cross the current row, from left to right
    std::vector<EdgeCrossing> merged;
    std::vector<SpanSurface*> fences_met; // on the current row
    std::vector<Span> spans;
    int flush_limit = INITIAL_SPANS;
};

SweepMemory memory;

void AddStartingEdges(int row)
{
    int starting = r_edgetable.edgesstarting[row];
    if (starting == NO_EDGE)
        return;

    auto old = memory.active.begin();
    memory.merged.clear();
    for (; starting != NO_EDGE; starting = r_edgetable.edges[starting].next) {
        const EdgeCrossing& crossing = r_edgetable.edges[starting].crossing;
        for (; old != memory.active.end() && old->u < crossing.u; ++old)
            memory.merged.push_back(*old);
        memory.merged.push_back(crossing);
    }
    memory.merged.insert(memory.merged.end(), old, memory.active.end());
    std::swap(memory.active, memory.merged);
}

// Drops the edges that end on the row and moves the others down. Few of them change places, which
// is what an insertion sort is good at.
//
// An edge is read into locals and written back whole. A copy of the crossing that is stepped in
// place goes through the stack, and reading it back whole after storing `u` alone cannot be
// forwarded from that store, which stalls every edge of every row.
void StepActiveEdges(int row)
{
    EdgeCrossing* const first = memory.active.data();
    EdgeCrossing* kept_end = first;
    for (const EdgeCrossing& edge : memory.active) {
        if (edge.lastrow == row)
            continue;
        const int64_t u = edge.u + edge.ustep;
        const int64_t ustep = edge.ustep;
        const int leaves = edge.leaves;
        const int enters = edge.enters;
        const int lastrow = edge.lastrow;
        EdgeCrossing* place = kept_end++;
        for (; place != first && place[-1].u > u; place--)
            *place = place[-1];
        *place = {u, ustep, leaves, enters, lastrow};
    }
    memory.active.resize(kept_end - first);
}

// Decides between two brush-entity surfaces in one leaf, where the first begins. Within a hundredth
// they count as meeting there, and the one that is coming nearer wins.
bool IsNearerAt(const SpanSurface& surface, const SpanSurface& rival, int64_t u, int row)
{
    const double x = static_cast<float>(u - (EDGE_ONE - 1)) / EDGE_ONE;
    const auto zi_of = [&](const ScreenPlane& iz) { return iz.At(0, row) + x * iz.stepu; };

    const double zi = zi_of(surface.iz);
    const double rival_zi = zi_of(rival.iz);
    return zi * 0.99 >= rival_zi || (zi * 1.01 >= rival_zi && surface.iz.stepu >= rival.iz.stepu);
}

// The walk along one row.
template <bool REVERSED>
class RowWalk {
public:
    RowWalk(int row, Span* free_span)
        : surfaces_(r_edgetable.surfaces.data()), background_(surfaces_[BACKGROUND_SURFACE]),
          free_span_(free_span), row_(row)
    {
    }

    // Returns the next free span.
    Span* R_ScanlineSpans()
    {
        // The stack is a ring through the background, whose `next` is the top.
        background_.next = background_.prev = &background_;
        background_.openu = r_viewdef.rect.x;

        for (const EdgeCrossing& edge : memory.active) {
            const auto x = static_cast<int>(edge.u >> EDGE_FRACTION_BITS);
            if (edge.leaves != NO_SURFACE)
                R_SurfaceExitEdge(surfaces_[edge.leaves], x);
            if (edge.enters != NO_SURFACE)
                R_SurfaceEnterEdge(surfaces_[edge.enters], x, edge.u);
        }
        EndRow();
        return free_span_;
    }

private:
    void AddSpan(SpanSurface& surface, int u, int count)
    {
        *free_span_ = {u, row_, count, surface.spans};
        surface.spans = free_span_++;
    }

    void CloseSpan(SpanSurface& top, int x)
    {
        if (x > top.openu)
            AddSpan(top, top.openu, x - top.openu);
    }

    bool GoesBefore(const SpanSurface& surface, const SpanSurface& other, int64_t u) const
    {
        if (&other == &background_)
            return true;
        if (surface.key != other.key)
            return (surface.key < other.key) != REVERSED;
        return surface.entity && (REVERSED || IsNearerAt(surface, other, u, row_));
    }

    void R_SurfaceEnterEdge(SpanSurface& surface, int x, int64_t u)
    {
        if (surface.fence)
            memory.fences_met.push_back(&surface);
        if (++surface.nesting != 1)
            return;
        if (surface.fence) {
            AddSpan(surface, x, 0);
            return;
        }

        SpanSurface* behind = background_.next;
        if (GoesBefore(surface, *behind, u)) {
            CloseSpan(*behind, x);
            surface.openu = x;
        } else {
            do
                behind = behind->next;
            while (!GoesBefore(surface, *behind, u));
        }
        // Links are kept in locals, so that none has to be read back after a store that might
        // have changed it.
        SpanSurface* const before = behind->prev;
        surface.next = behind;
        surface.prev = before;
        before->next = &surface;
        behind->prev = &surface;
    }

    void R_SurfaceExitEdge(SpanSurface& surface, int x)
    {
        if (surface.fence)
            memory.fences_met.push_back(&surface);
        if (--surface.nesting != 0)
            return;
        if (surface.fence) {
            surface.spans->count = x - surface.spans->u;
            return;
        }

        if (&surface == background_.next) {
            CloseSpan(surface, x);
            surface.next->openu = x;
        }
        SpanSurface* const before = surface.prev;
        SpanSurface* const after = surface.next;
        before->next = after;
        after->prev = before;
    }

    // Whatever is still open reaches the view's right side.
    void EndRow()
    {
        CloseSpan(*background_.next, r_viewdef.rectright);
        for (SpanSurface* surface = background_.next; surface != &background_;
             surface = surface->next)
            surface->nesting = 0;

        for (SpanSurface* fence : memory.fences_met) {
            if (std::exchange(fence->nesting, 0) > 0)
                fence->spans->count = r_viewdef.rectright - fence->spans->u;
        }
        memory.fences_met.clear();
    }

    SpanSurface* surfaces_;
    SpanSurface& background_;
    Span* free_span_;
    int row_;
};

void FlushSpans()
{
    S_ExtraUpdate();
    D_RasterizeSurfaces(r_edgetable.surfaces);
    for (SpanSurface& surface : r_edgetable.surfaces)
        surface.spans = nullptr;
}

} // namespace

void R_StepEdgeTable()
{
    // Past the limit there is room for one more row: a span for each pixel, and a fence's for each
    // edge.
    const int flush_limit = memory.flush_limit;
    const size_t room = flush_limit + r_viewdef.rect.width + r_edgetable.edge_capacity;
    memory.spans.resize(std::max(memory.spans.size(), room));
    memory.active.clear();
    memory.active.reserve(r_edgetable.edge_capacity);
    memory.merged.reserve(r_edgetable.edge_capacity);

    Span* const first_span = memory.spans.data();
    Span* free_span = first_span;
    for (int row = r_viewdef.rect.y; row < r_viewdef.rectbottom; row++) {
        if (free_span - first_span >= flush_limit) {
            FlushSpans();
            free_span = first_span;
            memory.flush_limit += INITIAL_SPANS;
        }
        AddStartingEdges(row);
        free_span = r_edgetable.reversed ? RowWalk<true>(row, free_span).R_ScanlineSpans()
                                         : RowWalk<false>(row, free_span).R_ScanlineSpans();
        StepActiveEdges(row);
    }
    D_RasterizeSurfaces(r_edgetable.surfaces);
}
