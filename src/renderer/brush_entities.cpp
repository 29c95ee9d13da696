// A brush entity is sorted against the world by giving its faces the key of the leaf that they are
// in. Faces that lie in several leaves are first split along the world's nodes.
#include "renderer/brush_entities.h"

#include "core/console.h"
#include "core/error.h"
#include "renderer/edges.h"
#include "renderer/frame.h"
#include "renderer/light.h"
#include "renderer/skybox.h"
#include "renderer/variables.h"

#include <optional>
#include <utility>

namespace {

// Room for the pieces of one face. A piece that does not fit is left out of this frame, and the
// pool grows before the next face, when nothing points into it.
template <typename T>
class ClipPool {
public:
    ClipPool(size_t step, const char* complaint)
        : step_(step), capacity_(step), complaint_(complaint)
    {
    }

    void Reset()
    {
        if (std::exchange(exhausted_, false))
            capacity_ += step_;
        records_.clear();
        records_.reserve(capacity_);
    }

    bool HasRoom(size_t count)
    {
        if (records_.size() + count <= capacity_)
            return true;
        exhausted_ = true;
        Con_Printf("%s", complaint_);
        return false;
    }

    T& Add(const T& record) { return records_.emplace_back(record); }

private:
    std::vector<T> records_;
    size_t step_;
    size_t capacity_;
    const char* complaint_;
    bool exhausted_ = false;
};

ClipPool<Vec3> clip_vertices(500, "Out of verts for bmodel\n");
ClipPool<BrushEdge> clip_edges(1000, "Out of edges for bmodel\n");

// The outlines of a polygon's parts in front of a plane and behind it; null where there is none.
using Halves = std::array<BrushEdge*, 2>;

void Push(BrushEdge*& list, BrushEdge& edge)
{
    edge.next = std::exchange(list, &edge);
}

std::optional<Halves> SplitOutline(BrushEdge* outline, const ClipPlane& plane)
{
    Halves halves{};
    std::array<const Vec3*, 2> entries{}; // where the outline enters each half

    while (outline) {
        BrushEdge& edge = *std::exchange(outline, outline->next);
        const float d0 = PlaneDistance(plane, *edge.start);
        const float d1 = PlaneDistance(plane, *edge.end);
        const int start_half = d0 > 0 ? 0 : 1;
        const int end_half = d1 > 0 ? 0 : 1;
        if (start_half == end_half) {
            Push(halves[start_half], edge);
            continue;
        }
        if (!clip_vertices.HasRoom(1) || !clip_edges.HasRoom(2))
            return std::nullopt;
        const Vec3& cut = clip_vertices.Add(CrossingPoint(*edge.start, d0, *edge.end, d1));
        Push(halves[start_half], clip_edges.Add({edge.start, &cut}));
        Push(halves[end_half], clip_edges.Add({&cut, edge.end}));
        entries[end_half] = &cut;
    }

    if (entries[0] && entries[1]) {
        if (!clip_edges.HasRoom(2))
            return std::nullopt;
        Push(halves[0], clip_edges.Add({entries[1], entries[0]}));
        Push(halves[1], clip_edges.Add({entries[0], entries[1]}));
    }
    return halves;
}

void R_SplitBrushPolyByWorldNodes(const ModelView& view, BrushEdge* outline, const MapNode& node,
                                  MapSurface& face, ClipFlags clipflags)
{
    const ClipPlane plane{view.Rotate(node.plane->normal),
                          -PlaneDistance(*node.plane, view.entity->origin)};
    const std::optional<Halves> halves = SplitOutline(outline, plane);
    if (!halves)
        return;

    for (int half = 0; half < 2; half++) {
        BrushEdge* piece = (*halves)[half];
        const MapCell& child = *node.children[half];
        if (!piece || child.visframe != r_pvsframe || child.contents == CONTENTS_SOLID)
            continue;
        if (child.IsLeaf())
            R_SubmitBrushPolyFace(view, piece, face, clipflags, child.AsLeaf().key);
        else
            R_SplitBrushPolyByWorldNodes(view, piece, child.AsNode(), face, clipflags);
    }
}

void SubmitInPieces(const ModelView& view, MapSurface& face, const MapNode& top,
                    ClipFlags clipflags)
{
    if (face.numedges <= 0)
        Sys_Error("no edges in bmodel");
    clip_vertices.Reset();
    clip_edges.Reset();
    if (!clip_edges.HasRoom(face.numedges))
        return;

    BrushEdge* outline = nullptr;
    for (int i = face.numedges - 1; i >= 0; i--) {
        const FaceEdge edge(*view.model, face.firstedge + i);
        Push(outline, clip_edges.Add({&edge.start, &edge.end}));
    }
    R_SplitBrushPolyByWorldNodes(view, outline, top, face, clipflags);
}

void R_DrawBrushEntityFacesClipped(const ModelView& view, std::span<MapSurface> faces,
                                   const MapNode& top, ClipFlags clipflags)
{
    for (MapSurface& face : faces) {
        if (FacesTheEye(face, PlaneDistance(*face.plane, view.origin)))
            SubmitInPieces(view, face, top, clipflags);
    }
}

void SubmitFacesInLeaf(const ModelView& view, std::span<MapSurface> faces, const MapLeaf& leaf,
                       ClipFlags clipflags)
{
    for (MapSurface& face : faces) {
        if (FacesTheEye(face, PlaneDistance(*face.plane, view.origin)) && !R_SkyBoxReplaces(face)) {
            r_surfacekey = leaf.key;
            R_SubmitWorldFace(view, face, clipflags);
        }
    }
}

// The leaf that holds the box, or else the first node that splits it. Null when it cannot be seen.
const MapCell* R_FindSplittingNode(Vec3 mins, Vec3 maxs)
{
    const MapCell* cell = &R_WorldRoot();
    while (cell->visframe == r_pvsframe && cell->contents != CONTENTS_SOLID) {
        if (cell->IsLeaf())
            return cell;
        const int sides = R_BoxSides(mins, maxs, *cell->AsNode().plane);
        if (sides == SIDE_BOTH)
            return cell;
        cell = cell->AsNode().children[sides == SIDE_FRONT ? 0 : 1];
    }
    return nullptr;
}

struct Bounds {
    Vec3 mins;
    Vec3 maxs;
};

// A turned model may reach as far as its radius in any direction.
Bounds EntityBounds(const Entity& entity)
{
    const Model& model = *entity.model;
    if (entity.angles == Vec3{})
        return {entity.origin + model.mins, entity.origin + model.maxs};
    const Vec3 reach{model.radius, model.radius, model.radius};
    return {entity.origin - reach, entity.origin + reach};
}

// The sides of the view that the entity may cross; nothing when it is out of view.
std::optional<ClipFlags> CullEntity(const Entity& entity, const Bounds& box)
{
    ClipFlags clipflags = 0;
    for (int side = 0; side < FRUSTUM_SIDES; side++) {
        const double distance = PlaneDistance(r_frustum[side], entity.origin);
        const float radius = entity.model->radius;
        const BoxReach reach = entity.angles == Vec3{}
                                   ? R_BoxReach({box.mins.x, box.mins.y, box.mins.z, box.maxs.x,
                                                 box.maxs.y, box.maxs.z},
                                                r_frustum[side])
                                   : BoxReach{distance - radius, distance + radius};
        if (reach.most <= 0)
            return std::nullopt;
        if (reach.least <= 0)
            clipflags |= 1U << side;
    }
    return clipflags;
}

void SubmitBrushEntity(const Entity& entity)
{
    const Model& model = *entity.model;
    const Bounds box = EntityBounds(entity);
    const std::optional<ClipFlags> clipflags = CullEntity(entity, box);
    if (!clipflags)
        return;
    const ModelView view = R_RotateViewForBrushEntity(entity);
    if (model.firstface != 0) // a model with a file of its own, shown many times, stays unlit
        R_FlagSurfacesForLights(view, r_framenumber);

    const MapCell* top = R_FindSplittingNode(box.mins, box.maxs);
    if (!top)
        return;

    const std::span<MapSurface> faces = model.surfaces.subspan(model.firstface, model.numfaces);
    if (top->IsLeaf())
        SubmitFacesInLeaf(view, faces, top->AsLeaf(), *clipflags);
    else
        R_DrawBrushEntityFacesClipped(view, faces, top->AsNode(), *clipflags);
}

} // namespace

void R_DrawBrushEntitiesOnList()
{
    if (r_drawentities.value == 0)
        return;
    for (const Entity* entity : cl_visible_entities) {
        if (entity->model && entity->model->type == ModelType::Brush)
            SubmitBrushEntity(*entity);
    }
}
