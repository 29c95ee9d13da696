// A sprite is a quad in the world: it is turned by its type, cut to the frustum, and drawn in spans
// like a fence.
#include "renderer/sprite.h"

#include "core/console.h"
#include "models/model.h"
#include "renderer/spans.h"
#include "renderer/view.h"
#include "scene/scene.h"

#include <algorithm>
#include <optional>

namespace {

// A unit direction whose z exceeds this, up or down, lies within a degree of vertical.
constexpr float ALMOST_VERTICAL = 0.999848f; // the cosine of one degree
// Caps 1/z at 100 for points at the eye or behind it.
constexpr float NEAREST_Z = 0.01f;

// A cut adds at most half as many points as there were, however they round: 4, 6, 9, 13, 19.
constexpr int MAX_POINTS = 19;

constexpr int COLUMN_BITS = 16; // fraction bits of an edge's column
constexpr float COLUMN_ONE = 1 << COLUMN_BITS;

// A convex polygon, first in world space and then, after ToScreen, with column and row in x and y.
struct Outline {
    std::array<Vec3, MAX_POINTS> points; // clockwise
    int count = 0;
};

// Kept between calls and only ever grown. The spans of one sprite point at each other inside it.
std::vector<Span> sprite_spans; // by row

// A sprite's forward axis is its normal, and points away from those who can see it.
std::optional<Axes> UprightAxes(Vec3 direction)
{
    // `direction` must have unit length. Close to vertical its horizontal part nearly vanishes and
    // gives no reliable right axis, so the sprite isn't drawn.
    if (std::abs(direction.z) > ALMOST_VERTICAL)
        return std::nullopt;
    // The direction turned a quarter in the horizontal plane: {0.6, 0, 0.8} gives right {0, -1, 0}
    // and forward {1, 0, 0}.
    Vec3 right{direction.y, -direction.x, 0};
    NormalizeVector(right);
    return Axes{{-right.y, right.x, 0}, right, {0, 0, 1}};
}

std::optional<Axes> SpriteAxes(const Entity& entity, SpriteType type)
{
    switch (type) {
    case SpriteType::ParallelUpright: return UprightAxes(r_viewaxes.forward);
    case SpriteType::FacingUpright: {
        Vec3 direction = entity.origin - r_vieworigin;
        NormalizeVector(direction);
        return UprightAxes(direction);
    }
    case SpriteType::Parallel: return r_viewaxes;
    case SpriteType::Oriented: return AngleToAxes(entity.angles);
    // Turns the view's right and up about its forward axis. A roll of 90 degrees makes right the
    // old up, and up the old right negated.
    case SpriteType::ParallelOriented: {
        const double roll = entity.angles[ROLL] * RADIANS_PER_DEGREE;
        const auto sine = static_cast<float>(std::sin(roll));
        const auto cosine = static_cast<float>(std::cos(roll));
        return Axes{r_viewaxes.forward, r_viewaxes.right * cosine + r_viewaxes.up * sine,
                    r_viewaxes.up * cosine - r_viewaxes.right * sine};
    }
    }
    Sys_Error("R_DrawSprite: Bad sprite type %d", static_cast<int>(type));
}

// Keeps the part on the plane's positive side, in the same winding. Cutting one corner off a quad
// leaves three points and adds two.
Outline R_ClipSpriteFace(const Outline& in, const ClipPlane& plane)
{
    Outline out;
    for (int i = 0; i < in.count; i++) {
        const Vec3 point = in.points[i];
        const Vec3 next = in.points[(i + 1) % in.count];
        const float here = PlaneDistance(plane, point);
        const float there = PlaneDistance(plane, next);
        if (here >= 0)
            out.points[out.count++] = point;
        // Strict signs on both ends: a point on the plane is kept once above and adds no crossing,
        // and the divisor can't be 0. Distances of 3 and -1 put the crossing at 3/4 of the edge.
        if ((here > 0 && there < 0) || (here < 0 && there > 0))
            out.points[out.count++] = point + (next - point) * (here / (here - there));
    }
    return out;
}

// The column and the row, as x and y, and inside the view even for NaN.
Vec3 ToScreen(Vec3 point)
{
    const Vec3 p = ToViewSpace(point - r_vieworigin, r_viewaxes);
    const float zi = 1 / std::max(p.z, NEAREST_Z);
    const float u = zi * r_projscalex * p.x + r_projcenterx;
    const float v = r_projcentery - zi * r_projscaley * p.y;
    // The order of arguments matters: std::max returns its first when the comparison with NaN
    // fails, so NaN becomes the left or top bound.
    return {std::min(std::max(r_viewdef.fxadj, u), r_viewdef.frightadj),
            std::min(std::max(r_viewdef.fyadj, v), r_viewdef.fbottomadj), 0};
}

int RowOf(Vec3 point)
{
    // Rounding up makes rows half-open: from y 2.3 to 5.0 covers rows 3 and 4, and an edge
    // starting at 5.0 takes over at row 5.
    return ToInt(std::ceil(point.y));
}

// Gives `cross` the span and the column of each row along one side, from the top to the bottom.
template <typename Cross>
void WalkSide(const Outline& outline, int top, int bottom, int turn, Cross cross)
{
    for (int i = top; i != bottom;) {
        const Vec3 from = outline.points[i];
        // Adding the count keeps the index from going negative: from point 0 of 4, a turn of -1
        // leads to point 3.
        i = (i + turn + outline.count) % outline.count;
        const Vec3 to = outline.points[i];

        const int first = RowOf(from);
        const int end = RowOf(to);
        // Also drops level edges, whose equal ys would make the slope divide by 0.
        if (first >= end)
            continue;
        const float slope = (to.x - from.x) / (to.y - from.y);
        // Moves from the edge's end point to where it crosses its first row.
        const float start = from.x + slope * (static_cast<float>(first) - from.y);
        const int64_t step = ToInt(slope * COLUMN_ONE);
        // The added COLUMN_ONE - 1 turns the shift below into a rounding up: 10.25 gives column
        // 11, and 10.0 stays 10.
        int64_t u = ToInt(start * COLUMN_ONE + (COLUMN_ONE - 1));
        for (int row = first; row < end; row++, u += step) {
            // The truncated step drifts a little over many rows, so the column is held to the
            // view's rectangle.
            const int64_t column =
                std::clamp<int64_t>(u >> COLUMN_BITS, r_viewdef.rect.x, r_viewdef.rectright);
            cross(sprite_spans[row], static_cast<int>(column));
        }
    }
}

// The spans of an outline on the screen; null when it crosses the centre of no row.
const Span* D_ScanSprite(const Outline& outline)
{
    int top = 0;
    int bottom = 0;
    for (int i = 1; i < outline.count; i++) {
        top = outline.points[i].y < outline.points[top].y ? i : top;
        bottom = outline.points[i].y > outline.points[bottom].y ? i : bottom;
    }
    const int first = RowOf(outline.points[top]);
    const int end = RowOf(outline.points[bottom]);
    if (first >= end)
        return nullptr;

    // Must come before the spans are linked, as a resize can move them and leave `next` dangling.
    if (std::ssize(sprite_spans) < r_viewdef.rectbottom)
        sprite_spans.resize(r_viewdef.rectbottom);
    for (int row = first; row < end; row++)
        sprite_spans[row] = {.v = row, .next = row + 1 < end ? &sprite_spans[row + 1] : nullptr};
    // The left side has to be walked first, since the right one subtracts its column. Columns 11
    // and 15 give a count of 4, pixels 11 to 14. The turns rely on the points being clockwise.
    WalkSide(outline, top, bottom, -1, [](Span& span, int u) { span.u = u; });
    WalkSide(outline, top, bottom, 1, [](Span& span, int u) { span.count = u - span.u; });
    return &sprite_spans[first];
}

// `eye` is the view's origin as seen from the sprite's.
SpanSetup D_SpriteGradients(const SpriteImage& image, const Axes& axes, Vec3 eye)
{
    const Vec3 s_axis = ToViewSpace(axes.right, r_viewaxes);
    const Vec3 t_axis = ToViewSpace(-axes.up, r_viewaxes);
    // sz / iz gives a point's place along the axis measured from the eye. The bias adds the eye's
    // own offset from the sprite's origin, then moves the zero to the image's edge: with `left` at
    // -16, a point 16 units left of the origin gets s = 0.
    const auto bias = [eye = ToViewSpace(eye, r_viewaxes)](Vec3 axis, double origin_texel) {
        return ToInt(std::trunc(Dot(eye, axis) * TEXEL_ONE + 0.5) + origin_texel * TEXEL_ONE);
    };
    return {
        .source = image.pixels.data(),
        .sourcewidth = image.width,
        .sz = D_ProjectAxis(s_axis, 1),
        .tz = D_ProjectAxis(t_axis, 1),
        .iz = D_ProjectAxis(ToViewSpace(axes.forward, r_viewaxes), 1 / -Dot(eye, axes.forward)),
        .sbias = bias(s_axis, -image.left),
        .tbias = bias(t_axis, image.up),
        .smax = (image.width << TEXEL_BITS) - 1,
        .tmax = (image.height << TEXEL_BITS) - 1,
    };
}

void R_SetupAndDrawSprite(const SpriteImage& image, const Axes& axes, Vec3 origin)
{
    const Vec3 eye = r_vieworigin - origin;
    // Culls sprites seen edge-on or from behind. What passes has a negative product, so the
    // distance that D_SpriteGradients divides by is positive.
    if (Dot(axes.forward, eye) >= 0)
        return;

    const auto corner = [&](float up, float right) {
        return origin + axes.up * up + axes.right * right;
    };
    Outline outline{{corner(image.up, image.left), corner(image.up, image.right),
                     corner(image.down, image.right), corner(image.down, image.left)},
                    4};
    // Cutting is done in the world, before ToScreen divides by depth. Fewer than three points
    // enclose no area.
    for (const ClipPlane& plane : r_frustum) {
        outline = R_ClipSpriteFace(outline, plane);
        if (outline.count < 3)
            return;
    }

    // Overwrites the world positions, so the gradients below are worked out from the axes and the
    // eye instead.
    for (Vec3& point : std::span(outline.points).first(outline.count))
        point = ToScreen(point);
    D_FenceSpans(D_ScanSprite(outline), D_SpriteGradients(image, axes, eye));
}

} // namespace

void R_DrawSprite(const Entity& entity)
{
    const SpriteModelData& sprite = *entity.model->sprite;
    int frame = entity.frame;
    // A bad frame number is reported and replaced by frame 0, which the sprite must therefore
    // have.
    if (frame < 0 || frame >= std::ssize(sprite.frames)) {
        Con_Printf("R_DrawSprite: no such frame %d\n", frame);
        frame = 0;
    }

    const SpriteImage& image =
        sprite.frames[frame].At(static_cast<float>(entity.syncbase + cl.time));
    const std::optional<Axes> axes = SpriteAxes(entity, sprite.type);
    // Forward points away from the viewer, so subtracting it brings the sprite `beamlength` units
    // nearer along its normal.
    if (axes && !image.pixels.empty())
        R_SetupAndDrawSprite(image, *axes, entity.origin - axes->forward * sprite.beamlength);
}
