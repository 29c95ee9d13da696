// The camera as a brush model sees it. The model's vertices are never moved: the camera is.
#pragma once

#include "models/model.h"
#include "renderer/view.h"
#include "scene/entities.h"

// A bit for each FrustumSide that something may still cross.
using ClipFlags = unsigned;
constexpr ClipFlags CLIP_ALL_SIDES = (1 << FRUSTUM_SIDES) - 1;

// A face nearer to the eye than this is seen from neither side.
constexpr double BACKFACE_EPSILON = 0.01;

struct ModelView {
    const BrushModelData* model = nullptr;
    const Entity* entity = nullptr; // null for the world, which does not move
    Matrix3x3 rotation{};           // of an entity: from world space into the model's
    Vec3 origin;                    // these three are in the model's space
    Axes axes;
    Frustum frustum;

    Vec3 Rotate(Vec3 v) const
    {
        return {Dot(rotation[0], v), Dot(rotation[1], v), Dot(rotation[2], v)};
    }

    // Where a point of the world, such as a dynamic light, lies among the model's planes.
    Vec3 FromWorld(Vec3 point) const { return entity ? Rotate(point - entity->origin) : point; }
};

ModelView R_WorldView();
ModelView R_RotateViewForBrushEntity(const Entity& entity);

// The top of the world's tree. Fatal when the world is not a map.
MapNode& R_WorldRoot();

// Where an edge crosses a plane, given the distances of its ends. The faces on both sides of the
// edge walk it in opposite directions, and must get the same bits or a crack opens between them.
inline Vec3 CrossingPoint(Vec3 p0, float d0, Vec3 p1, float d1)
{
    return d0 > d1 ? p0 + (p1 - p0) * (d0 / (d0 - d1)) : p1 + (p0 - p1) * (d1 / (d1 - d0));
}

// `distance` is the eye's, from the face's plane.
inline bool FacesTheEye(const MapSurface& face, float distance)
{
    return face.flags & SURFACE_BACK ? distance < -BACKFACE_EPSILON : distance > BACKFACE_EPSILON;
}

// The distances of a box's corners that lie least and most on a plane's visible side.
struct BoxReach {
    double least = 0;
    double most = 0;
};

// `bounds` holds the mins and then the maxs.
inline BoxReach R_BoxReach(const std::array<float, 6>& bounds, const ClipPlane& plane)
{
    BoxReach reach;
    for (int axis = 0; axis < 3; axis++) {
        const double along = plane.normal[axis];
        reach.least += along * bounds[along < 0 ? axis + 3 : axis];
        reach.most += along * bounds[along < 0 ? axis : axis + 3];
    }
    return {reach.least - plane.dist, reach.most - plane.dist};
}

// BoxOnPlaneSide, with a short cut for planes along an axis.
int R_BoxSides(Vec3 mins, Vec3 maxs, const MapPlane& plane);
