// The walk through the world's tree, outwards from the eye.
#include "renderer/world.h"

#include "renderer/edges.h"
#include "renderer/efrags.h"
#include "renderer/frame.h"
#include "renderer/skybox.h"
#include "scene/scene.h"

namespace {

// Returns false when the cell is out of view, and else drops the sides that it lies wholly inside.
bool CullCell(const MapCell& cell, ClipFlags& clipflags)
{
    for (int side = 0; side < FRUSTUM_SIDES; side++) {
        // A cleared bit means that a cell higher up lay wholly inside this side, and so does all
        // that it holds.
        if (!(clipflags & 1U << side))
            continue;
        const BoxReach reach = R_BoxReach(cell.bounds, r_frustum[side]);
        // A box that merely touches the side from outside counts as out of view.
        if (reach.most <= 0)
            return false;
        if (reach.least >= 0)
            clipflags &= ~(1U << side);
    }
    return true;
}

void VisitLeaf(MapLeaf& leaf)
{
    for (MapSurface* face : leaf.marksurfaces)
        face->visframe = r_framenumber;
    R_StoreEfrags(leaf.fragments);
    // Leaves take rising keys in the order of the walk. If the near leaf gets 5, the node's faces
    // follow while the counter is 6, and the far leaf gets 7.
    leaf.key = r_surfacekey++;
}

// A face counts only when a leaf on the eye's side of it, and so visited before, has marked it.
void SubmitNodeFaces(const ModelView& view, const MapNode& node, float distance,
                     ClipFlags clipflags)
{
    if (node.numsurfaces == 0)
        return;
    for (MapSurface& face : view.model->surfaces.subspan(node.firstsurface, node.numsurfaces)) {
        if (face.visframe != r_framenumber || !FacesTheEye(face, distance))
            continue;
        if (R_SkyBoxReplaces(face))
            R_EmitSkyBox();
        else
            R_SubmitWorldFace(view, face, clipflags);
    }
    r_surfacekey++;
}

// Recurses into the near child and loops on to the far one. The flags go by value, so what the
// near side drops does not affect the far side.
void R_DescendWorldNode(const ModelView& view, MapCell* cell, ClipFlags clipflags)
{
    while (cell->contents != CONTENTS_SOLID && cell->visframe == r_pvsframe &&
           CullCell(*cell, clipflags)) {
        if (cell->IsLeaf()) {
            VisitLeaf(cell->AsLeaf());
            return;
        }
        const MapNode& node = cell->AsNode();
        const MapPlane& plane = *node.plane;
        const float distance = plane.type < 3 ? view.origin[plane.type] - plane.dist
                                              : PlaneDistance(plane, view.origin);
        // An eye exactly on the plane counts as in front.
        const bool in_front = distance >= 0;

        R_DescendWorldNode(view, node.children[in_front ? 0 : 1], clipflags);
        // Must come between the two children: the near leaves have marked their faces by now, and
        // the far ones must not have.
        SubmitNodeFaces(view, node, distance, clipflags);
        cell = node.children[in_front ? 1 : 0];
    }
}

} // namespace

void R_MarkVisibleLeaves(const MapLeaf& eyeleaf)
{
    const Model& world = *cl.worldmodel;
    const ByteSpan row = Mod_LeafVisRow(eyeleaf, world);

    // A new number makes all earlier stamps stale without clearing them.
    r_pvsframe++;
    for (int i = 0; i < world.numleafs; i++) {
        if (!(row[i / 8] & 1 << i % 8))
            continue;
        // The row has no bit for leaf 0, so bit i stands for leaf i + 1: i = 10 is bit 2 of byte 1
        // and means leaf 11.
        MapCell* cell = &world.leafs[i + 1];
        // A parent that has the stamp already has stamped ancestors too, so the climb can stop
        // there.
        for (; cell && cell->visframe != r_pvsframe; cell = cell->parent)
            cell->visframe = r_pvsframe;
    }
}

void R_SubmitWorld()
{
    R_DescendWorldNode(R_WorldView(), &R_WorldRoot(), CLIP_ALL_SIDES);
}
