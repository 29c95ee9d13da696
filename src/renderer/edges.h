// The edge table: every face that may be seen this frame, as the outline it has on the screen.
//
// The table never grows during a frame. A face that does not fit is left out of that one frame, and
// the next has more room.
#pragma once

#include "renderer/model_view.h"
#include "renderer/spans.h"

#include <vector>

constexpr int INITIAL_EDGES = 2400;
constexpr int INITIAL_SURFACES = 800;

constexpr int EDGE_ONE = 1 << EDGE_FRACTION_BITS; // a pixel, in an edge's x

constexpr int NO_EDGE = -1;
constexpr int BORDER_EDGES = 4; // count against the capacity, though no record is kept for them
constexpr int NO_SURFACE = 0;
constexpr int BACKGROUND_SURFACE = 1;

// An edge where it crosses a row of the screen.
struct EdgeCrossing {
    int64_t u = 0;           // x with EDGE_FRACTION_BITS, biased so that dropping them rounds up
    int64_t ustep = 0;       // per row
    int leaves = NO_SURFACE; // when it is crossed from left to right
    int enters = NO_SURFACE;
    int lastrow = 0;
};

struct ScanEdge {
    EdgeCrossing crossing;            // on its first row
    int next = NO_EDGE;               // that starts on the same row, further right
    float maxzi = 0;                  // the larger 1/z of its ends
    const MapEdge* mapedge = nullptr; // null unless a neighbouring face may share it
};

struct SpanSurface {
    // The sweep's.
    SpanSurface* next = nullptr; // on the stack of the surfaces under a pixel: the one behind
    SpanSurface* prev = nullptr;
    Span* spans = nullptr; // newest first
    int openu = 0;         // where it came to the top
    int nesting = 0;       // times entered, less times left, on this row

    int key = 0; // smaller is nearer
    int flags = 0;
    bool fence = false;
    MapSurface* face = nullptr;
    const Entity* entity = nullptr; // null for the world
    float maxzi = 0;                // at its nearest visible point
    ScreenPlane iz;
};

struct EdgeTable {
    std::vector<ScanEdge> edges;
    std::vector<SpanSurface> surfaces;
    std::vector<int> edgesstarting; // for each row, the leftmost edge that starts on it
    bool reversed = false;          // larger keys are drawn in front
    int edge_capacity = INITIAL_EDGES;
    int surface_capacity = INITIAL_SURFACES;

    int EdgesUsed() const { return static_cast<int>(edges.size()) + BORDER_EDGES; }
    int SurfacesUsed() const { return static_cast<int>(surfaces.size()); }
};

inline EdgeTable r_edgetable;

// The key of the next face or leaf.
inline int r_surfacekey = 0;

// An edge of a piece of a brush entity's face. The list need not follow the outline.
struct BrushEdge {
    const Vec3* start = nullptr;
    const Vec3* end = nullptr;
    BrushEdge* next = nullptr;
};

// Empties the table, but for the background.
void R_BeginEdgeTable();

// Adds a whole face with r_surfacekey, and advances that.
void R_SubmitWorldFace(const ModelView& view, MapSurface& face, ClipFlags clipflags);

void R_SubmitBrushPolyFace(const ModelView& view, const BrushEdge* outline, MapSurface& face,
                           ClipFlags clipflags, int key);

// One entry of a model's surfaceedges, in the face's winding.
struct FaceEdge {
    FaceEdge(const BrushModelData& model, int index)
        : number(model.surfaceedges[index]), edge(model.edges[std::abs(number)]),
          start(model.vertices[edge.vertices[number < 0]].position),
          end(model.vertices[edge.vertices[number >= 0]].position)
    {
    }

    int32_t number;
    MapEdge& edge;
    const Vec3& start;
    const Vec3& end;
};
