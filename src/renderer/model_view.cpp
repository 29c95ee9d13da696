// Brings the camera into the space of the world or of a brush entity.
#include "renderer/model_view.h"

#include "core/error.h"
#include "scene/scene.h"

namespace {

// Expresses the camera in a model's own space, so that the planes and vertices of a turned or
// moved brush entity can be used as they are stored. The entity's angles become a matrix, which
// then turns the eye, the view axes and, through them, the frustum. The world needs no such change
// and takes the shared camera directly, so that has to be set up before either view is made.
Matrix3x3 EntityRotation(Vec3 angles)
{
    Vec3 sine;
    Vec3 cosine;
    for (int axis = 0; axis < 3; axis++) {
        const auto radians = static_cast<float>(angles[axis] * RADIANS_PER_DEGREE);
        sine[axis] = std::sin(radians);
        cosine[axis] = std::cos(radians);
    }
    const Matrix3x3 yaw_and_pitch = {
        Vec3{cosine[YAW] * cosine[PITCH], sine[YAW] * cosine[PITCH], -sine[PITCH]},
        Vec3{-sine[YAW], cosine[YAW], 0},
        Vec3{cosine[YAW] * sine[PITCH], sine[YAW] * sine[PITCH], cosine[PITCH]},
    };
    const Matrix3x3 roll = {
        Vec3{1, 0, 0},
        Vec3{0, cosine[ROLL], sine[ROLL]},
        Vec3{0, -sine[ROLL], cosine[ROLL]},
    };
    return MatMul3x3(roll, yaw_and_pitch);
}

} // namespace

ModelView R_WorldView()
{
    return {
        .model = cl.worldmodel, .origin = r_vieworigin, .axes = r_viewaxes, .frustum = r_frustum};
}

ModelView R_RotateViewForBrushEntity(const Entity& entity)
{
    ModelView view{.model = entity.model, .entity = &entity};
    view.rotation = EntityRotation(entity.angles);
    // The entity's origin is taken off before turning, because the model turns about it.
    view.origin = view.Rotate(r_vieworigin - entity.origin);
    view.axes = {view.Rotate(r_viewaxes.forward), view.Rotate(r_viewaxes.right),
                 view.Rotate(r_viewaxes.up)};
    // Built last, from the eye and axes already in the model's space.
    view.frustum = R_TransformFrustum(view.origin, view.axes);
    return view;
}

MapNode& R_WorldRoot()
{
    if (!cl.worldmodel || cl.worldmodel->nodes.empty())
        Sys_Error("Mod_PointInLeaf: bad model");
    return cl.worldmodel->nodes.front();
}

int R_BoxSides(Vec3 mins, Vec3 maxs, const MapPlane& plane)
{
    // Types 0 to 2 are planes across one axis, and the type is that axis's index, so two
    // comparisons are enough.
    if (plane.type >= 3)
        return BoxOnPlaneSide(mins, maxs, plane);
    // A box that only touches the plane is on one side: with dist 64, a box from 64 to 96 is in
    // front, not on both.
    if (plane.dist <= mins[plane.type])
        return SIDE_FRONT;
    return plane.dist >= maxs[plane.type] ? SIDE_BACK : SIDE_BOTH;
}
