// A fragment is on two lists at once: its leaf's and its entity's.
#include "renderer/efrags.h"

#include "renderer/frame.h"
#include "renderer/model_view.h"
#include "scene/scene.h"

#include <utility>

namespace {

// Ties an entity to the non-solid leaves that its bounding box touches, so that walking a leaf's
// fragments finds the entity. One record serves both lists: leafnext chains the fragments of a
// leaf and entnext those of an entity. While a record is unused, entnext chains the free list
// instead. Adding pushes at the head of both lists, and unlinking has to take a record out of its
// leaf's list before it is recycled.
void AddFragment(Entity& entity, MapLeaf& leaf)
{
    Efrag* fragment = cl.free_efrags ? std::exchange(cl.free_efrags, cl.free_efrags->entnext)
                                     : &cl_efrag_pool.emplace_back();
    *fragment = {&leaf, leaf.fragments, &entity, entity.efrag};
    leaf.fragments = entity.efrag = fragment;
}

void R_FragmentEntityIntoLeaves(Entity& entity, Vec3 mins, Vec3 maxs, MapCell& cell)
{
    if (cell.IsLeaf()) {
        if (cell.contents != CONTENTS_SOLID)
            AddFragment(entity, cell.AsLeaf());
        return;
    }
    const MapNode& node = cell.AsNode();
    const int sides = R_BoxSides(mins, maxs, *node.plane);
    if (sides & SIDE_FRONT)
        R_FragmentEntityIntoLeaves(entity, mins, maxs, *node.children[0]);
    if (sides & SIDE_BACK)
        R_FragmentEntityIntoLeaves(entity, mins, maxs, *node.children[1]);
}

} // namespace

void R_AddEfrags(Entity& entity)
{
    if (!entity.model || &entity == CL_WorldEntity())
        return;
    R_FragmentEntityIntoLeaves(entity, entity.origin + entity.model->mins,
                               entity.origin + entity.model->maxs, R_WorldRoot());
}

void R_UnlinkEntityFragments(Entity& entity)
{
    while (Efrag* fragment = entity.efrag) {
        // The leaf's list runs one way, so it is searched from its head for the pointer that leads
        // to this fragment.
        Efrag** link = &fragment->leaf->fragments;
        while (*link && *link != fragment)
            link = &(*link)->leafnext;
        if (*link)
            *link = fragment->leafnext;

        // Must be read before entnext is reused for the free list.
        entity.efrag = fragment->entnext;
        fragment->entnext = std::exchange(cl.free_efrags, fragment);
    }
}

void R_StoreEfrags(const Efrag* fragments)
{
    for (const Efrag* fragment = fragments; fragment; fragment = fragment->leafnext) {
        Entity* entity = fragment->entity;
        // The exchange stamps the entity, so the fragments it has in further visible leaves find
        // the stamp equal and add nothing.
        if (std::exchange(entity->visframe, r_framenumber) != r_framenumber)
            cl_visible_entities.push_back(entity);
    }
}
