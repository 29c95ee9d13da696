// Cuts the triangles of an alias model to the near plane and to the sides of the view.
#pragma once

#include "renderer/alias_raster.h"
#include "renderer/view.h"

constexpr float ALIAS_NEAR_Z = 5;

// Where a point lies outside the view.
enum AliasOutcode {
    OUT_LEFT = 0x01,
    OUT_TOP = 0x02,
    OUT_RIGHT = 0x04,
    OUT_BOTTOM = 0x08,
    OUT_NEAR = 0x10,
};

template <typename Coordinate>
int OutcodeOf(Coordinate u, Coordinate v)
{
    const ViewDef& view = r_viewdef;
    return (u < view.rect.x ? OUT_LEFT : 0) | (v < view.rect.y ? OUT_TOP : 0) |
           (u > view.rectright ? OUT_RIGHT : 0) | (v > view.rectbottom ? OUT_BOTTOM : 0);
}

template <typename Shader>
struct AliasVertex : ProjectedVertex<Shader> {
    int outcode; // with OUT_NEAR, the screen position and depth mean nothing

    // From a view-space point whose y runs down the screen.
    void Project(Vec3 point, float depth_scale)
    {
        const float zi = 1 / point.z;
        this->u = ToInt(r_projscalex * point.x * zi + r_projcenterx);
        this->v = ToInt(r_projscaley * point.y * zi + r_projcentery);
        this->values[ALIAS_ZI] = ToInt(depth_scale * zi);
        outcode = OutcodeOf(this->u, this->v);
    }

    // Makes the vertex fit for the rasterizer, whatever rounding has done to it.
    void ClampToView()
    {
        this->u = std::clamp(this->u, r_viewdef.rect.x, r_viewdef.rectright);
        this->v = std::clamp(this->v, r_viewdef.rect.y, r_viewdef.rectbottom);
    }
};

// `positions` are the corners in view space.
template <typename Shader>
void R_AliasClipAndDrawTriangle(const AliasRasterizer<Shader>& raster,
                                const std::array<AliasVertex<Shader>, 3>& corners,
                                const std::array<Vec3, 3>& positions, float depth_scale);
