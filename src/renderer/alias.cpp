// Takes an alias model from its entity to the rasterizer: tests its box against the view, picks its
// skin and pose, and lights and projects its vertices.
#include "renderer/alias.h"

#include "core/console.h"
#include "models/model.h"
#include "renderer/alias_clip.h"
#include "renderer/normals.h"
#include "renderer/spans.h"
#include "renderer/target.h"
#include "scene/scene.h"

namespace {

// Multiplies 1/z to give the integer depth of a vertex, so nearer points have larger values.
constexpr float MODEL_DEPTH_SCALE = DEPTH_SCALE * (1 << ALIAS_DEPTH_BITS);
// At the same z the weapon gets three times the depth value of another model, as if it stood at a
// third of the distance.
constexpr float WEAPON_DEPTH_SCALE = 3 * MODEL_DEPTH_SCALE;
constexpr float FARTHEST_DISTANCE = 9999; // at which a model's size is judged

constexpr int BOX_CORNERS = 8; // bit i of a corner's number picks the maximum along axis i

constexpr int MAX_LEVEL = 255;
// Serves in two units: as the lowest ambient level of a grey model, and as the smallest scaled
// ambient value that is handed to a shader.
constexpr int MIN_LIGHT = 5;
constexpr int SHADE_SCALE = 64;

// From packed positions to view space, with y running down the screen.
struct AliasTransform {
    // Each row gives one view coordinate and already contains the model's scale; `offset` contains
    // the entity's place and the model's own origin.
    Matrix3x3 rows;
    Vec3 offset;

    Vec3 operator()(const PackedVertex& vertex) const
    {
        const auto& [x, y, z] = vertex.position;
        const Vec3 p{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
        return Vec3{Dot(rows[0], p), Dot(rows[1], p), Dot(rows[2], p)} + offset;
    }
};

// The model's x, y and z axes in the world. An entity's pitch turns the other way from a view's.
Matrix3x3 ModelAxes(const Entity& entity)
{
    const Axes axes = AngleToAxes({-entity.angles[PITCH], entity.angles[YAW], entity.angles[ROLL]});
    // The model's y axis points to its left, hence the negated right vector.
    return {axes.forward, -axes.right, axes.up};
}

// The coordinates of `v` along three axes. With axes at right angles and of unit length this is
// the inverse of their rotation, so it takes a world vector into the model's space.
Vec3 Along(const Matrix3x3& axes, Vec3 v)
{
    return {Dot(axes[0], v), Dot(axes[1], v), Dot(axes[2], v)};
}

AliasTransform R_AliasBuildTransform(const Entity& entity, const Matrix3x3& model_axes)
{
    const AliasModelData& model = *entity.model->alias;
    // Up is negated because y runs down the screen.
    const Matrix3x3 view_axes{r_viewaxes.right, -r_viewaxes.up, r_viewaxes.forward};

    AliasTransform transform{.offset = Along(view_axes, entity.origin - r_vieworigin)};
    for (int i = 0; i < 3; i++) {
        // The view axis as the model sees it. Its dot product with a point in model space is that
        // point's view coordinate, which saves a detour through the world.
        const Vec3 row = Along(model_axes, view_axes[i]);
        transform.rows[i] = {row.x * model.scale.x, row.y * model.scale.y, row.z * model.scale.z};
        // `scaleorigin` is already in model units, so it takes the row without the scale.
        transform.offset[i] += Dot(row, model.scaleorigin);
    }
    return transform;
}

std::array<Vec3, BOX_CORNERS> BoxCorners(const AliasFrame& frame, const AliasTransform& transform)
{
    std::array<Vec3, BOX_CORNERS> corners;
    for (int i = 0; i < BOX_CORNERS; i++) {
        PackedVertex corner;
        // Corner 5, binary 101, takes the maximum of x and z and the minimum of y.
        for (int axis = 0; axis < 3; axis++)
            corner.position[axis] = (i >> axis & 1 ? frame.maxs : frame.mins).position[axis];
        corners[i] = transform(corner);
    }
    return corners;
}

bool IsInFront(Vec3 point)
{
    return point.z >= ALIAS_NEAR_Z;
}

// The outcodes of the part of a box that lies in front of the near plane.
struct BoxOutcodes {
    // Starts with all bits set and loses those that some point lacks. With the whole box behind
    // the near plane no point is added, so it stays nonzero and the box counts as hidden.
    int of_all = ~0;
    int of_any = 0;

    explicit BoxOutcodes(const std::array<Vec3, BOX_CORNERS>& corners)
    {
        for (int i = 0; i < BOX_CORNERS; i++) {
            const Vec3 corner = corners[i];
            if (IsInFront(corner)) {
                Add(corner.x / corner.z, corner.y / corner.z);
                continue;
            }
            // Rules out drawing without clipping. `of_all` is left alone, since only the part in
            // front can be seen.
            of_any |= OUT_NEAR;
            // Flipping one bit of the number leads along one edge: from corner 0 to corners 1, 2
            // and 4.
            for (const Vec3 other : {corners[i ^ 1], corners[i ^ 2], corners[i ^ 4]}) {
                if (IsInFront(other)) {
                    const Vec3 edge = other - corner;
                    // `other` is at or past the plane and `corner` short of it, so edge.z is
                    // positive and the division is sound. With the corner 1 short and the other 3
                    // past, the cut lies a quarter of the way along.
                    const Vec3 cut = corner + edge * ((ALIAS_NEAR_Z - corner.z) / edge.z);
                    Add(cut.x / ALIAS_NEAR_Z, cut.y / ALIAS_NEAR_Z);
                }
            }
        }
    }

    // A bit that survives in `of_all` means that all the points lie off the same side of the view.
    void Add(float x_over_z, float y_over_z)
    {
        const int outcode = OutcodeOf(r_projscalex * x_over_z + r_projcenterx,
                                      r_projscaley * y_over_z + r_projcentery);
        of_all &= outcode;
        of_any |= outcode;
    }
};

// A vertex's light is ambient plus `shade` times how squarely it faces the light.
template <typename Shader>
struct ModelLight {
    // One entry for each light value of the shader, one for grey and three for coloured. Light
    // loops over however many there are.
    typename Shader::Light ambient{};
    typename Shader::Light shade{};
    Vec3 direction;
};

// Room for the vertices of one model, grown to the largest drawn so far.
template <typename Shader>
struct AliasScratch {
    std::vector<AliasVertex<Shader>> vertices;
    std::vector<Vec3> positions; // in view space
};

// Kept between models, so that a steady frame allocates nothing.
template <typename Shader>
AliasScratch<Shader> alias_scratch;

// One entity on its way to the screen, at the client's `time`.
template <typename Shader>
class AliasDrawing {
public:
    // `path` begins the names under which problems are reported.
    AliasDrawing(const Entity& entity, const Shader& shader, double time,
                 AliasScratch<Shader>& scratch, const char* path);

    // Comes first: it fills in texture coordinates and light, to which either drawing method then
    // adds position and depth. All of them are const, yet they write to the shared scratch through
    // references.
    void Light(const ModelLight<Shader>& light) const;
    void DrawInside(bool distant) const;
    void R_AliasProjectVertsAndDrawTriangles(float depth_scale) const;

private:
    using Vertex = AliasVertex<Shader>;

    void R_AliasProjectTrivialVerts() const;
    // Needs the vertices to be lit and projected already, as it copies them.
    std::array<Vertex, 3> Corners(const AliasTriangle& triangle) const;

    const AliasModelData& model_;
    // Members are initialised in the order of declaration, so `axes_` must stay ahead of
    // `transform_`, which is built from it, and `model_` ahead of both `raster_` and its skin
    // sizes.
    Matrix3x3 axes_;
    AliasTransform transform_;
    AliasRasterizer<Shader> raster_;
    std::span<const PackedVertex> pose_;
    // Shared by all drawings with the same shader, so only one of those may be at work at a time.
    std::vector<Vertex>& vertices_;
    std::vector<Vec3>& positions_;
};

template <typename Shader>
AliasDrawing<Shader>::AliasDrawing(const Entity& entity, const Shader& shader, double time,
                                   AliasScratch<Shader>& scratch, const char* path)
    : model_(*entity.model->alias), axes_(ModelAxes(entity)),
      transform_(R_AliasBuildTransform(entity, axes_)), raster_{shader, nullptr, model_.skinwidth,
                                                                model_.skinheight},
      vertices_(scratch.vertices), positions_(scratch.positions)
{
    int skin = entity.skinnum;
    if (skin < 0 || skin >= std::ssize(model_.skins)) {
        Con_DPrintf("%sSetupSkin: no such skin # %d\n", path, skin);
        skin = 0;
    }
    int frame = entity.frame;
    if (frame < 0 || frame >= std::ssize(model_.frames)) {
        Con_DPrintf("%sSetupFrame: no such frame %d\n", path, frame);
        frame = 0;
    }
    // Coloured models are held to this too, although their shader is built without a colormap.
    if (!entity.colormap)
        Sys_Error("%sDrawModel: !currententity->colormap", path);

    // `syncbase` shifts the clock of this entity, so that entities with the same animated skin or
    // pose need not move in step.
    const auto local_time = static_cast<float>(entity.syncbase + time);
    raster_.skin = model_.skins[skin].At(local_time).data();
    pose_ = model_.frames[frame].poses.At(local_time);
    // The scratch only grows, and may hold leftovers of a larger model past the end. Loops over
    // vertices therefore run to pose_.size(), never to vertices_.size().
    if (vertices_.size() < pose_.size()) {
        vertices_.resize(pose_.size());
        positions_.resize(pose_.size());
    }
}

// Fills in all of each vertex that does not depend on the view.
template <typename Shader>
void AliasDrawing<Shader>::Light(const ModelLight<Shader>& light) const
{
    // Turning the one light direction into model space spares turning the normal of every vertex
    // into the world.
    const Vec3 direction = Along(axes_, light.direction);
    for (size_t i = 0; i < pose_.size(); i++) {
        const int normal = pose_[i].normal;
        // A normal number outside the table gets no shade, only the ambient light.
        const float cosine = normal < NUM_NORMALS ? Dot(r_normaltable[normal], direction) : 0;
        // The direction is the way the light travels, so a surface faces it when the cosine is
        // negative: -0.5 gives 0.5, and a surface turned away gives 0.
        const float facing = cosine < 0 ? -cosine : 0;

        auto& values = vertices_[i].values;
        values[ALIAS_S] = model_.skinvertices[i].s;
        values[ALIAS_T] = model_.skinvertices[i].t;
        for (size_t c = 0; c < light.ambient.size(); c++) {
            const int shade = ToInt(facing * static_cast<float>(light.shade[c]));
            // Grey light counts darkness, so its shade is negative. With ambient 6400 and shade
            // -6400, a facing of 0.5 leaves 3200 and a facing of 1 leaves 0; the floor stops a
            // stronger shade from going below that.
            values[ALIAS_LIGHT + c] = std::max(light.ambient[c] + shade, 0);
        }
    }
}

template <typename Shader>
auto AliasDrawing<Shader>::Corners(const AliasTriangle& triangle) const -> std::array<Vertex, 3>
{
    const auto corner = [&](int number) {
        Vertex vertex = vertices_[number];
        // Front and back share the skin, side by side, and a seam vertex stores the front's `s`. A
        // back triangle adds half the width, 148 texels for a skin 296 wide. The change goes to a
        // copy, since a front triangle may use the same vertex.
        if (!triangle.facesfront && model_.skinvertices[number].onseam)
            vertex.values[ALIAS_S] += model_.skinwidth / 2 << TEXEL_BITS;
        return vertex;
    };
    return {corner(triangle.vertices[0]), corner(triangle.vertices[1]),
            corner(triangle.vertices[2])};
}

// With the projection folded into the transform, one reciprocal gives position and depth.
template <typename Shader>
void AliasDrawing<Shader>::R_AliasProjectTrivialVerts() const
{
    AliasTransform folded = transform_;
    // Dividing all three rows by the depth scale makes 1/z come out as the scaled depth. In x
    // times that reciprocal the scale cancels again, which leaves the plain projection.
    const Vec3 scales = Vec3{r_projscalex, r_projscaley, 1} * (1 / MODEL_DEPTH_SCALE);
    for (int i = 0; i < 3; i++) {
        folded.rows[i] *= scales[i];
        folded.offset[i] *= scales[i];
    }

    for (size_t i = 0; i < pose_.size(); i++) {
        const Vec3 point = folded(pose_[i]);
        // Nothing guards this division. It relies on the box test, which allows this path only if
        // all corners of the frame's box are at or beyond ALIAS_NEAR_Z.
        const float zi = 1 / point.z;
        Vertex& vertex = vertices_[i];
        vertex.u = ToInt(point.x * zi + r_projcenterx);
        vertex.v = ToInt(point.y * zi + r_projcentery);
        vertex.values[ALIAS_ZI] = ToInt(zi);
        vertex.ClampToView();
    }
}

template <typename Shader>
void AliasDrawing<Shader>::DrawInside(bool distant) const
{
    R_AliasProjectTrivialVerts();
    ScreenBox box;
    for (size_t i = 0; i < pose_.size(); i++)
        box.Add(vertices_[i].u, vertices_[i].v);
    // Called once the box holds all the vertices, and before anything is drawn.
    box.NeedDepths();
    if (distant) {
        for (size_t i = 0; i < pose_.size(); i++)
            raster_.PlotPoint(vertices_[i]);
    }

    for (const AliasTriangle& triangle : model_.triangles) {
        const auto [a, b, c] = Corners(triangle);
        if (distant)
            raster_.SubdivideTriangle(a, b, c);
        else
            raster_.D_RasterizeTriangle(a, b, c);
    }
}

template <typename Shader>
void AliasDrawing<Shader>::R_AliasProjectVertsAndDrawTriangles(float depth_scale) const
{
    ScreenBox box; // of the vertices that whole triangles are drawn between
    for (size_t i = 0; i < pose_.size(); i++) {
        positions_[i] = transform_(pose_[i]);
        // A vertex short of the near plane is not projected, as its z may be zero or negative. Its
        // u, v and depth are then left over from earlier use, and the outcode is what keeps them
        // from being drawn.
        if (IsInFront(positions_[i]))
            vertices_[i].Project(positions_[i], depth_scale);
        else
            vertices_[i].outcode = OUT_NEAR;
        if (vertices_[i].outcode == 0)
            box.Add(vertices_[i].u, vertices_[i].v);
    }
    box.NeedDepths();

    for (const AliasTriangle& triangle : model_.triangles) {
        const std::array<Vertex, 3> corners = Corners(triangle);
        const auto& [a, b, c] = corners;
        // No bits at all means that the triangle is drawn whole. A bit common to all three means
        // that it lies off one side and is dropped. Two corners off the left and one in view share
        // none, so that triangle is clipped.
        if ((a.outcode | b.outcode | c.outcode) == 0) {
            raster_.D_RasterizeTriangle(a, b, c);
        } else if ((a.outcode & b.outcode & c.outcode) == 0) {
            const auto& [i, j, k] = triangle.vertices;
            // The clipper starts from view positions, because a corner with OUT_NEAR has no valid
            // screen position, and takes the same depth scale so that new vertices match the
            // projected ones.
            R_AliasClipAndDrawTriangle(raster_, corners,
                                       {positions_[i], positions_[j], positions_[k]}, depth_scale);
        }
    }
}

template <typename Shader>
void DrawModel(const Entity& entity, AliasVisibility visibility, const Shader& shader,
               const ModelLight<Shader>& light, const char* path)
{
    r_aliasdrawcount++;
    const AliasDrawing<Shader> drawing(entity, shader, cl.time, alias_scratch<Shader>, path);
    drawing.Light(light);
    const float depth_scale =
        visibility == AliasVisibility::Weapon ? WEAPON_DEPTH_SCALE : MODEL_DEPTH_SCALE;
    // The weapon must take the other path along with clipped models: it has not been shown to lie
    // inside the view, and DrawInside works with the ordinary depth scale only.
    if (visibility == AliasVisibility::Inside || visibility == AliasVisibility::Distant)
        drawing.DrawInside(visibility == AliasVisibility::Distant);
    else
        drawing.R_AliasProjectVertsAndDrawTriangles(depth_scale);
}

} // namespace

// The answer holds for the entity's present frame, place and angles and for the present view, so
// it must be asked again when any of them changes. It never answers Weapon, which is for the
// caller to pass.
AliasVisibility R_AliasTestBoundingBox(const Entity& entity)
{
    const AliasModelData& model = *entity.model->alias;
    int frame = entity.frame;
    // Falls back to frame 0 just as AliasDrawing does, so the box tested belongs to the frame that
    // is drawn.
    if (frame < 0 || frame >= std::ssize(model.frames)) {
        Con_DPrintf("No such frame %d %s\n", frame, entity.model->name.c_str());
        frame = 0;
    }

    const auto corners =
        BoxCorners(model.frames[frame], R_AliasBuildTransform(entity, ModelAxes(entity)));
    const BoxOutcodes outcodes(corners);
    // Asked before `of_any`, since a box that is out of sight has bits set in both.
    if (outcodes.of_all != 0)
        return AliasVisibility::Hidden;
    if (outcodes.of_any != 0)
        return AliasVisibility::Clipped;

    // Ends as the depth of the nearest corner, or 9999 if they are all farther off.
    float distance = FARTHEST_DISTANCE;
    for (const Vec3 corner : corners)
        distance = std::min(distance, corner.z);
    // If r_aliassizeadj is 2, the size 10 and r_aliassizebase 100, the limit is 120. A nearest
    // corner at 120.9 is cut to 120 and stays Inside, while one at 121 is Distant.
    return std::trunc(distance) > r_aliassizeadj * model.size + r_aliassizebase
               ? AliasVisibility::Distant
               : AliasVisibility::Inside;
}

void R_AliasDrawModel(const Entity& entity, AliasVisibility visibility, const AliasLighting& light)
{
    // The grey shader counts darkness, so the level is turned round: 155 gives 100 * 64 = 6400,
    // and full light gives 0, which is raised to 5 below.
    const int darkness =
        (MAX_LEVEL - std::clamp(light.ambient, MIN_LIGHT, MAX_LEVEL)) * SHADE_SCALE;
    // Negated when passed on, so that facing the light takes darkness away.
    const int shade = std::clamp(light.shade, 0, MAX_LEVEL) * SHADE_SCALE;
    DrawModel<GreyAliasShader>(entity, visibility, {entity.colormap},
                               {{std::max(darkness, MIN_LIGHT)}, {-shade}, light.direction},
                               "R_Alias");
}

void R_AliasColoredDrawModel(const Entity& entity, AliasVisibility visibility,
                             const AliasColoredLighting& light)
{
    constexpr int AMBIENT_SCALE = 256; // a level of 128 leaves the colours as they are

    // Here larger values are brighter, so the shade keeps its sign and adds to the ambient light.
    ModelLight<ColoredAliasShader> scaled{.direction = light.direction};
    for (int i = 0; i < 3; i++) {
        scaled.ambient[i] =
            std::max(std::clamp(light.ambient[i], 0, MAX_LEVEL) * AMBIENT_SCALE, MIN_LIGHT);
        // A full shade adds at most 255 * 64 = 16320, a quarter of the 65280 that a full ambient
        // level gives.
        scaled.shade[i] = std::clamp(light.shade[i], 0, MAX_LEVEL) * SHADE_SCALE;
    }
    DrawModel(entity, visibility, ColoredAliasShader(), scaled, "R_AliasColored");
}
