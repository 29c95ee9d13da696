// Turns the view's size and field of view into the projection that every drawer uses.
#include "renderer/view.h"

#include "renderer/variables.h"
#include "scene/scene.h"

#include <algorithm>

// R_SetViewProjection reads this variable only for r_fovover90; the projection itself comes from
// r_viewdef.fovx, which must be set beforehand.
Cvar fov{"fov", "90"};
Cvar viewsize{"viewsize", "100", CVAR_ARCHIVE};
Cvar lcd_x{"lcd_x", "0"};

namespace {

constexpr int MIN_VIEW_WIDTH = 96;
constexpr float REFERENCE_VIEW_AREA = 320 * 152; // at which r_aliastrans* are plain distances
constexpr int PARTICLE_MARGIN = 6;

// The inward normals of the view's sides, in view space.
std::array<Vec3, FRUSTUM_SIDES> r_viewedgeplanes;

void SetViewLimits(const ViewRect& rect)
{
    // One step short of half a pixel: 524287 with 20 fraction bits. Column 8 becomes 8912895,
    // which still shifts down to 8.
    constexpr int64_t ALMOST_HALF = (1 << (EDGE_FRACTION_BITS - 1)) - 1;

    ViewDef& view = r_viewdef;
    view.rect = rect;
    view.rectright = rect.x + rect.width;
    view.rectbottom = rect.y + rect.height;
    view.fxadj = static_cast<float>(rect.x) - 0.5f;
    view.fyadj = static_cast<float>(rect.y) - 0.5f;
    view.frightadj = static_cast<float>(view.rectright) - 0.5f;
    view.fbottomadj = static_cast<float>(view.rectbottom) - 0.5f;
    // Widened before the shift, since column 2048 would already overflow 32 bits.
    view.xfixed = (int64_t{rect.x} << EDGE_FRACTION_BITS) + ALMOST_HALF;
    view.rightfixed = (int64_t{view.rectright} << EDGE_FRACTION_BITS) + ALMOST_HALF;
}

// The arguments are the view's width and height at a distance of 1.
void SetViewEdgePlanes(float width, float height)
{
    // The x components run opposite to the camera's right, and R_TransformFrustum negates them.
    // For a width of 2, the left normal becomes right + forward before scaling, which is
    // perpendicular to the view's left edge at (-1, 0, 1).
    r_viewedgeplanes[FRUSTUM_LEFT] = {-2 / width, 0, 1};
    r_viewedgeplanes[FRUSTUM_RIGHT] = {2 / width, 0, 1};
    r_viewedgeplanes[FRUSTUM_TOP] = {0, -2 / height, 1};
    r_viewedgeplanes[FRUSTUM_BOTTOM] = {0, 2 / height, 1};
    for (Vec3& normal : r_viewedgeplanes)
        NormalizeVector(normal);
}

} // namespace

ViewRect R_SetViewRect(const ViewRect& full, int lineadj)
{
    float size = std::min(viewsize.value, 100.0f) / 100;
    // An intermission fills the whole area, ignoring both viewsize and the status bar.
    if (cl.intermission != Intermission::None) {
        size = 1;
        lineadj = 0;
    }

    int width = ToInt(static_cast<float>(full.width) * size);
    if (width < MIN_VIEW_WIDTH) {
        // The warp buffer's picture of a very tall window can be narrower than the minimum.
        width = std::min(MIN_VIEW_WIDTH, full.width);
        // The height follows the widened view: 320 by 200 at viewsize 20 asks for 64 columns, gets
        // 96, and so takes 0.3 of the height, 60 rows.
        size = static_cast<float>(width) / static_cast<float>(full.width);
    }
    const int height =
        std::min(ToInt(static_cast<float>(full.height) * size), full.height - lineadj);

    ViewRect rect;
    // Rounds down to a multiple of 8, so 250 becomes 248. The height is made even and at least 2,
    // and centring comes afterwards because it uses the rounded sizes.
    rect.width = width & ~7;
    rect.height = std::max(height & ~1, 2);
    rect.x = (full.width - rect.width) / 2;
    rect.y = (full.height - lineadj - rect.height) / 2;
    if (lcd_x.value != 0) {
        rect.y >>= 1;
        rect.height >>= 1;
    }
    return rect;
}

void R_SetViewProjection(const ViewRect& full, int lineadj, float aspect)
{
    // Must come first: everything below reads the rectangle and the half-pixel offsets stored
    // here.
    SetViewLimits(R_SetViewRect(full, lineadj));

    const auto width = static_cast<float>(r_viewdef.rect.width);
    const auto height = static_cast<float>(r_viewdef.rect.height);
    // The view's width at a distance of 1.
    const auto fovscale = static_cast<float>(2 * std::tan(r_viewdef.fovx / 360 * std::numbers::pi));

    // A 90 degree view is 2 wide at a distance of 1, so 320 columns give a scale of 160.
    r_projscalex = width / fovscale;
    r_projscaley = r_projscalex * aspect;
    r_projinvscalex = 1 / r_projscalex;
    r_projinvscaley = 1 / r_projscaley;
    r_projcenterx = r_viewdef.fxadj + width / 2;
    r_projcentery = r_viewdef.fyadj + height / 2;
    // The second argument is the row count divided by r_projscaley, the view's height at a
    // distance of 1.
    SetViewEdgePlanes(fovscale, fovscale / (width * aspect / height));

    r_particlescalex = (width - PARTICLE_MARGIN) / fovscale;
    r_particlescaley = r_particlescalex * aspect;

    // Equals 1 for 320 by 152 at 90 degrees. More pixels or a narrower field of view push the far
    // limit outwards.
    const float resolution = std::sqrt(width * height / REFERENCE_VIEW_AREA) * 2 / fovscale;
    r_aliassizebase = resolution * r_aliastransbase.value;
    r_aliassizeadj = resolution * r_aliastransadj.value;
    r_fovover90 = fov.value > 90;
}

Frustum R_TransformFrustum(Vec3 origin, const Axes& axes)
{
    Frustum frustum;
    for (int side = 0; side < FRUSTUM_SIDES; side++) {
        const Vec3 n = r_viewedgeplanes[side];
        const Vec3 normal = axes.right * -n.x + axes.up * n.y + axes.forward * n.z;
        // All sides pass through the camera, so its own distance to each is 0. Unit-length axes at
        // right angles keep the normals at unit length, and PlaneDistance then yields true
        // distances.
        frustum[side] = {normal, Dot(origin, normal)};
    }
    return frustum;
}
