// Clips faces to the view, projects their edges and files those by the row on which they start.
//
// Projected points are forced into the view's outline even when they are NaN. Everything that the
// sweep and the drawers later address follows from them, so none of those needs a check.
#include "renderer/edges.h"

#include "renderer/frame.h"
#include "renderer/variables.h"
#include "renderer/video.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <utility>

namespace {

constexpr float NEAR_Z = 0.01f;

// A MapEdge's cacheoffset is the index of its ScanEdge, or one of these.
constexpr uint32_t CACHE_CLIPPED = 0x7FFFFFFF;   // each face must clip it for itself
constexpr uint32_t CACHE_INVISIBLE = 0x80000000; // plus the frame number

bool out_of_edges = false;
bool out_of_surfaces = false;

uint32_t InvisibleThisFrame()
{
    return CACHE_INVISIBLE | r_framenumber;
}

// NaN gives `low`.
float KeepWithin(float value, float low, float high)
{
    return value > low ? std::min(value, high) : low;
}

struct ScreenPoint {
    float u = 0;
    float v = 0;
    float zi = 0;
    int row = 0; // the first whose centre is not above it
};

ScreenPoint Project(const ModelView& view, Vec3 point)
{
    const Vec3 seen = ToViewSpace(point - view.origin, view.axes);
    ScreenPoint screen;
    screen.zi = 1 / std::max(NEAR_Z, seen.z);
    screen.u = KeepWithin(r_projcenterx + r_projscalex * screen.zi * seen.x, r_viewdef.fxadj,
                          r_viewdef.frightadj);
    screen.v = KeepWithin(r_projcentery - r_projscaley * screen.zi * seen.y, r_viewdef.fyadj,
                          r_viewdef.fbottomadj);
    screen.row = static_cast<int>(std::ceil(screen.v));
    return screen;
}

EdgeCrossing FirstCrossing(const ScreenPoint& top, const ScreenPoint& bottom)
{
    const float ustep = (bottom.u - top.u) / (bottom.v - top.v);
    const float u = top.u + (static_cast<float>(top.row) - top.v) * ustep;
    return {.u = std::clamp(ToInt64(u * EDGE_ONE + (EDGE_ONE - 1)), r_viewdef.xfixed,
                            r_viewdef.rightfixed),
            .ustep = ToInt64(ustep * EDGE_ONE),
            .lastrow = bottom.row - 1};
}

// At equal x, an edge that enters a surface goes before one that leaves.
void FileEdge(ScanEdge edge, int row)
{
    std::vector<ScanEdge>& edges = r_edgetable.edges;
    const int64_t key = edge.crossing.u + (edge.crossing.leaves != NO_SURFACE ? 1 : 0);

    int* link = &r_edgetable.edgesstarting[row];
    while (*link != NO_EDGE && edges[*link].crossing.u < key)
        link = &edges[*link].next;
    edge.next = *link;
    *link = static_cast<int>(edges.size());
    edges.push_back(edge);
}

// Gathers the edges of one face, which is to become the table's next surface.
class FaceOutline {
public:
    FaceOutline(const ModelView& view, ClipFlags clipflags)
        : view_(view), clipflags_(clipflags), surface_(r_edgetable.SurfacesUsed())
    {
    }

    void Add(Vec3 start, Vec3 end) { R_ClipEdgeAgainstPlanes(start, end, clipflags_); }

    // An edge of the world is projected once, for the faces on both of its sides.
    void AddShared(const FaceEdge& shared)
    {
        MapEdge& mapedge = shared.edge;
        if (mapedge.cacheoffset == InvisibleThisFrame())
            return;

        std::vector<ScanEdge>& edges = r_edgetable.edges;
        if (mapedge.cacheoffset < edges.size() && edges[mapedge.cacheoffset].mapedge == &mapedge) {
            ScanEdge& edge = edges[mapedge.cacheoffset];
            EdgeCrossing& crossing = edge.crossing;
            (crossing.leaves == NO_SURFACE ? crossing.leaves : crossing.enters) = surface_;
            maxzi_ = std::max(maxzi_, edge.maxzi);
            emitted_ = true;
            return;
        }

        mapedge.cacheoffset = R_ClipEdgeAgainstPlanes(shared.start, shared.end, clipflags_);
        if (mapedge.cacheoffset < edges.size())
            edges.back().mapedge = &mapedge;
    }

    // Returns whether any of the face is in view.
    bool Finish(MapSurface& face, int key)
    {
        CloseAtBorders();
        if (!emitted_)
            return false;

        const MapPlane& plane = *face.plane;
        const auto inverse_distance =
            static_cast<float>(1.0 / (plane.dist - Dot(plane.normal, view_.origin)));
        const MapTexture* texture = face.texinfo->texture;
        r_edgetable.surfaces.push_back({
            .key = key,
            .flags = face.flags,
            .fence = texture->name.starts_with('{'),
            .face = &face,
            .entity = view_.entity,
            .maxzi = maxzi_,
            .iz = D_ProjectAxis(ToViewSpace(plane.normal, view_.axes), inverse_distance),
        });
        r_facesemitted++;
        return true;
    }

private:
    // Where the outline leaves the view through one of its sides, and where it comes back.
    struct BorderCut {
        bool cut = false;
        Vec3 exit;
        Vec3 enter;
    };

    // Returns the edge's cache value.
    uint32_t R_ClipEdgeAgainstPlanes(Vec3 start, Vec3 end, ClipFlags sides)
    {
        bool clipped = false;
        bool on_border = false; // then the face across the edge needs the same point
        for (; sides != 0; sides &= sides - 1) {
            const int side = std::countr_zero(sides);
            const float d0 = PlaneDistance(view_.frustum[side], start);
            const float d1 = PlaneDistance(view_.frustum[side], end);
            const bool leaving = d0 >= 0;
            if (leaving == (d1 >= 0)) {
                if (leaving)
                    continue;
                return on_border ? CACHE_CLIPPED : InvisibleThisFrame();
            }

            const Vec3 cut = CrossingPoint(start, d0, end, d1);
            (leaving ? end : start) = cut;
            clipped = true;
            if (side <= FRUSTUM_RIGHT) {
                BorderCut& border = borders_[side];
                (leaving ? border.exit : border.enter) = cut;
                border.cut = on_border = true;
            }
        }
        const uint32_t cache = R_AddProjectedEdge(start, end);
        return clipped ? CACHE_CLIPPED : cache;
    }

    uint32_t R_AddProjectedEdge(Vec3 start, Vec3 end)
    {
        const ScreenPoint p0 = start == last_point_ ? last_projection_ : Project(view_, start);
        const ScreenPoint p1 = Project(view_, end);
        last_point_ = end;
        last_projection_ = p1;

        const float maxzi = std::max(p0.zi, p1.zi);
        maxzi_ = std::max(maxzi_, maxzi);
        if (depth_only_)
            return CACHE_CLIPPED;
        emitted_ = true;
        if (p0.row == p1.row)
            return InvisibleThisFrame();

        // Faces wind clockwise on the screen, so an edge that runs up is on its face's left.
        const bool leading = p0.row > p1.row;
        ScanEdge edge{leading ? FirstCrossing(p1, p0) : FirstCrossing(p0, p1), NO_EDGE, maxzi};
        (leading ? edge.crossing.enters : edge.crossing.leaves) = surface_;
        FileEdge(edge, std::min(p0.row, p1.row));
        return r_edgetable.edges.size() - 1;
    }

    // A face that is cut off on the right needs no edge there, since every row ends anyway. Only
    // the depth of that border counts, for the mip level.
    void CloseAtBorders()
    {
        for (const FrustumSide side : {FRUSTUM_LEFT, FRUSTUM_RIGHT}) {
            if (const BorderCut& border = borders_[side]; border.cut) {
                depth_only_ = side == FRUSTUM_RIGHT;
                const ClipFlags later_sides = clipflags_ >> (side + 1) << (side + 1);
                R_ClipEdgeAgainstPlanes(border.exit, border.enter, later_sides);
            }
        }
    }

    const ModelView& view_;
    ClipFlags clipflags_;
    int surface_;
    std::array<BorderCut, FRUSTUM_RIGHT + 1> borders_;
    Vec3 last_point_{std::numeric_limits<float>::quiet_NaN()}; // at first equal to no point
    ScreenPoint last_projection_;
    float maxzi_ = 0;
    bool emitted_ = false;
    bool depth_only_ = false;
};

bool AdmitFace(int edge_count)
{
    if (r_edgetable.SurfacesUsed() >= r_edgetable.surface_capacity) {
        r_surfsshort++;
        out_of_surfaces = true;
        return false;
    }
    if (edge_count >= r_edgetable.edge_capacity - r_edgetable.EdgesUsed() - BORDER_EDGES) {
        r_edgesshort += edge_count;
        out_of_edges = true;
        return false;
    }
    r_facesclipped++;
    return true;
}

} // namespace

void R_BeginEdgeTable()
{
    EdgeTable& table = r_edgetable;
    if (std::exchange(out_of_edges, false))
        table.edge_capacity += INITIAL_EDGES;
    if (std::exchange(out_of_surfaces, false))
        table.surface_capacity += INITIAL_SURFACES;

    table.edges.clear();
    table.edges.reserve(table.edge_capacity);
    table.edgesstarting.assign(vid.height, NO_EDGE);

    table.reversed = r_draworder.value != 0;
    table.surfaces.assign(BACKGROUND_SURFACE + 1, {});
    table.surfaces.reserve(table.surface_capacity);
    SpanSurface& background = table.surfaces[BACKGROUND_SURFACE];
    background.flags = SURFACE_BACKGROUND;
    background.key = table.reversed ? 0 : std::numeric_limits<int>::max();
    r_surfacekey = table.reversed ? 1 : 0;
}

void R_SubmitWorldFace(const ModelView& view, MapSurface& face, ClipFlags clipflags)
{
    if (!AdmitFace(face.numedges))
        return;

    FaceOutline outline(view, clipflags);
    for (int i = 0; i < face.numedges; i++) {
        const FaceEdge edge(*view.model, face.firstedge + i);
        if (view.entity) // several entities may show the same model
            outline.Add(edge.start, edge.end);
        else
            outline.AddShared(edge);
    }
    if (outline.Finish(face, r_surfacekey))
        r_surfacekey++;
}

void R_SubmitBrushPolyFace(const ModelView& view, const BrushEdge* outline, MapSurface& face,
                           ClipFlags clipflags, int key)
{
    int edge_count = 0;
    for (const BrushEdge* edge = outline; edge; edge = edge->next)
        edge_count++;
    if (!AdmitFace(edge_count))
        return;

    FaceOutline piece(view, clipflags);
    for (const BrushEdge* edge = outline; edge; edge = edge->next)
        piece.Add(*edge->start, *edge->end);
    piece.Finish(face, key);
}
