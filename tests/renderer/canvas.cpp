// A camera without a level, and the random values that the drawers are tried with.
#include "renderer/canvas.h"

#include <algorithm>

// Gives a test a camera and an empty frame by setting the renderer's globals directly. Look
// derives projection, axes and frustum and blanks colours and depths, so it has to run before Ray,
// DrawnPixels and MarginIsBlank, which read what it left. The random helpers share one generator,
// so the order of calls decides the values.
void Canvas::SetUp()
{
    Stage::SetUp();
    Cvar_SetValue("viewsize", 80);
    Look();
}

void Canvas::Look(Vec3 origin, Vec3 angles)
{
    r_viewdef.fovx = fov.value;
    R_SetViewProjection({0, 0, vid.width, vid.height}, 0, vid.aspect);
    const Axes axes = AngleToAxes(angles);
    r_vieworigin = origin;
    r_viewaxes = axes;
    r_frustum = R_TransformFrustum(origin, axes);

    d_drawtarget = vid.buffer;
    d_drawrowbytes = vid.rowbytes;
    std::memset(vid.buffer, BLANK, vid.rowbytes * vid.height);
    std::memset(d_depthtarget, 0, sizeof(int16_t) * vid.width * vid.height);
    D_BeginDepths();
}

Vec3 Canvas::Ray(float x, float y)
{
    return r_viewaxes.forward + r_viewaxes.right * ((x - r_projcenterx) / r_projscalex) +
           r_viewaxes.up * ((r_projcentery - y) / r_projscaley);
}

int Canvas::DrawnPixels()
{
    const int size = vid.rowbytes * vid.height;
    // A pixel drawn in the colour BLANK counts as untouched.
    return size - std::count(vid.buffer, vid.buffer + size, BLANK);
}

bool Canvas::MarginIsBlank()
{
    const ViewDef& view = r_viewdef;
    for (int y = 0; y < vid.height; y++) {
        for (int x = 0; x < vid.width; x++) {
            // At the view's left edge x jumps to its last column, and the loop's own step then
            // leaves the view.
            if (x == view.rect.x && y >= view.rect.y && y < view.rectbottom)
                x = view.rectright - 1;
            else if (Pixel(x, y) != BLANK || Depth(x, y) != 0)
                return false;
        }
    }
    return true;
}

Entity& Canvas::AddModel(const Bytes& file, Vec3 origin, Vec3 angles)
{
    const std::string name = "model" + std::to_string(mod_list.size());
    dir.Write("kx1/" + name, file);
    return AddEntity(name, origin, angles);
}

float Canvas::Random(float least, float most)
{
    // Goes in steps of a ten-thousandth of the range: Random(30, 100) ends at 99.993, short of
    // most.
    return least + (most - least) * (random() % 10000) / 10000;
}

Vec3 Canvas::RandomVector(float reach)
{
    return {Random(-reach, reach), Random(-reach, reach), Random(-reach, reach)};
}

Vec3 Canvas::HostileVector(float reach)
{
    constexpr float EXTREMES[] = {NAN, INFINITY, -INFINITY, 3e38f, -1e20f, 1e9f, -4e4f, 1e-40f, 0};
    Vec3 v = RandomVector(reach);
    if (random() % 12 == 0) {
        const int axis = random() % 3;
        v[axis] = EXTREMES[random() % std::size(EXTREMES)];
    }
    return v;
}

void Canvas::LookHostile()
{
    constexpr float FIELDS[] = {90, 90, 90, 10, 170, 0, 180, 270, NAN};
    fov.value = FIELDS[random() % std::size(FIELDS)];
    viewsize.value = random() % 2 ? 100 : Random(30, 100);
    // Drawn in a statement of its own, since C++ leaves open in which order the arguments of one
    // call are evaluated.
    const Vec3 origin = HostileVector(8);
    Look(origin, HostileVector(30));
}
