// The camera: where the view lies in the frame, how it projects, and where it stands this frame.
#pragma once

#include "core/cvar.h"
#include "core/math.h"

#include <array>
#include <cstdint>

// The screen update registers the first two, and the view the third.
extern Cvar fov;
extern Cvar viewsize;
extern Cvar lcd_x;

struct ViewRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const ViewRect&) const = default;
};

// Set by the screen update.
inline int sbar_lines = 0;    // rows at the bottom of the frame that the status bar takes
inline ViewRect scr_viewrect; // where the view appears in the frame

constexpr int EDGE_FRACTION_BITS = 20; // of an edge's screen x

struct ViewDef {
    // What the view and the screen update ask for.
    Vec3 origin;
    Vec3 angles;
    float fovx = 90;
    float fovy = 0;

    // The view's place in the draw target, which is never left and never empty. Pixel centres lie
    // at whole coordinates, so the view's outline is half a pixel up and to the left: the "adj".
    ViewRect rect;
    int rectright = 0; // one past the last column
    int rectbottom = 0;
    float fxadj = 0;
    float fyadj = 0;
    float frightadj = 0;
    float fbottomadj = 0;
    int64_t xfixed = 0; // the limits of an edge's x
    int64_t rightfixed = 0;

    int ambientlight = 0; // the least light on a model; not negative
    int ambientbase = 0;  // added to every light-map sample, in 1/256
};

inline ViewDef r_viewdef;

// A view-space point lands at (centerx + scalex * x / z, centery - scaley * y / z).
inline float r_projscalex = 0;
inline float r_projscaley = 0;
inline float r_projinvscalex = 0;
inline float r_projinvscaley = 0;
inline float r_projcenterx = 0;
inline float r_projcentery = 0;

inline float r_particlescalex = 0; // a little smaller, to keep particles off the border
inline float r_particlescaley = 0;
inline float r_aliassizebase = 0; // a model is far beyond base + adj * its size
inline float r_aliassizeadj = 0;
inline bool r_fovover90 = false;

// Fits the view into `full`, above the `lineadj` rows of the status bar. The screen update lays out
// scr_viewrect with the same rule.
ViewRect R_SetViewRect(const ViewRect& full, int lineadj);

void R_SetViewProjection(const ViewRect& full, int lineadj, float aspect);

// The camera of the frame being drawn, or else of the last one, in world space.
inline Vec3 r_vieworigin;
inline Axes r_viewaxes;

// A direction along a camera's right, up and forward, given in the same space as its axes.
inline Vec3 ToViewSpace(Vec3 v, const Axes& camera)
{
    return {Dot(v, camera.right), Dot(v, camera.up), Dot(v, camera.forward)};
}

// How far a point lies on the front of a plane: a side of the view or one of a map's.
template <typename Plane>
float PlaneDistance(const Plane& plane, Vec3 point)
{
    return Dot(point, plane.normal) - plane.dist;
}

// A side of the view. What is seen has a distance of 0 or more.
struct ClipPlane {
    Vec3 normal;
    float dist = 0;
};

enum FrustumSide { FRUSTUM_LEFT, FRUSTUM_RIGHT, FRUSTUM_TOP, FRUSTUM_BOTTOM, FRUSTUM_SIDES };

using Frustum = std::array<ClipPlane, FRUSTUM_SIDES>;

inline Frustum r_frustum; // in world space

// The sides of the view from a camera given in any model's space.
Frustum R_TransformFrustum(Vec3 origin, const Axes& axes);
