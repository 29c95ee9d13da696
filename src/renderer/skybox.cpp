// The box is a little brush model that follows the eye, so the ordinary machinery draws it.
#include "renderer/skybox.h"

#include "core/console.h"
#include "core/hooks.h"
#include "core/letter_case.h"
#include "core/scoped.h"
#include "core/tokens.h"
#include "models/palette.h"
#include "models/targa.h"
#include "renderer/edges.h"
#include "renderer/frame.h"
#include "system/system.h"

#include <iterator>
#include <utility>

namespace {

// Builds a cube of six textured faces around the eye and submits it like a piece of the world.
// R_LoadSkyBox fills the static box with pictures, R_InitSkyBox then ties faces, planes and edges
// together, and only after that is r_skyboxloaded set. The first R_EmitSkyBox of a frame moves
// corners, planes and texture offsets to the eye before it submits the faces. R_FreeSkyBox resets
// the whole box at once, along with the pointers that its faces hold into it.
constexpr int SKYBOX_KEY = 0x7FFFFFF0; // behind the world, before the background
constexpr float CORNER_DISTANCE = 128;
constexpr int EDGES_PER_SIDE = 4;

constexpr Vec3 CORNERS[] = {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1},
                            {-1, -1, 1},  {-1, 1, 1},  {1, -1, 1}, {1, 1, 1}};

// Edge 0 is unused, since it could not be named backwards.
constexpr std::array<uint32_t, 2> EDGES[] = {{},     {0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {4, 5},
                                             {5, 1}, {6, 7}, {7, 5}, {4, 6}, {7, 2}, {6, 3}};

struct Side {
    const char* suffix;
    int axis;
    bool positive; // lies further along the axis than the eye
    // World directions in which the picture's s and t grow. On the four upright sides t points
    // down, so the rows run from top to bottom.
    Vec3 s;
    Vec3 t;
    // A negative number walks its edge backwards: "lf" with -1, 5, 6, 7 passes corners 1, 0, 4, 5
    // and returns to 1. Each edge serves two sides, once in each direction.
    std::array<int32_t, EDGES_PER_SIDE> edges;
};

constexpr Side SIDES[] = {
    {"dn", 2, false, {0, -1, 0}, {-1, 0, 0}, {1, 2, 3, 4}},
    {"lf", 0, false, {0, 1, 0}, {0, 0, -1}, {-1, 5, 6, 7}},
    {"up", 2, true, {0, -1, 0}, {1, 0, 0}, {8, 9, -6, 10}},
    {"bk", 1, true, {1, 0, 0}, {0, 0, -1}, {-2, -7, -9, 11}},
    {"rt", 0, true, {0, -1, 0}, {0, 0, -1}, {12, -3, -11, -8}},
    {"ft", 1, false, {-1, 0, 0}, {0, 0, -1}, {-12, -10, -5, -4}},
};

// The surface points at its neighbours plane and texinfo, and texinfo at image, so a face must
// stay where it is once R_InitSkyBox has run.
struct BoxFace {
    MapTexture image;
    MapPlane plane;
    MapTexinfo texinfo;
    MapSurface surface;
};

struct SkyBox {
    std::array<MapVertex, std::size(CORNERS)> vertices;
    std::array<MapEdge, std::size(EDGES)> edges;
    std::array<int32_t, std::size(SIDES) * EDGES_PER_SIDE> surfaceedges{};
    std::array<BoxFace, std::size(SIDES)> faces;
    BrushModelData model;
    int emitted_frame = 0;
};

SkyBox box;

// Neighbouring pixels are mostly alike, so the last match usually spares the search.
Bytes ToPaletteIndices(const TargaImage& image)
{
    R_BuildPaletteMatchTable();
    Bytes indices(image.rgba.size() / 4);
    int match = -1;
    for (size_t i = 0; i < indices.size(); i++) {
        const Rgb color{image.rgba[4 * i], image.rgba[4 * i + 1], image.rgba[4 * i + 2]};
        // The radius is compared with a squared distance: at 12, a colour that is off by 2 in each
        // channel still reuses the match. After index 0 only the very same colour does.
        const int radius = match > 0 ? r_palettematch[match].radius : 0;
        if (match < 0 || SquaredDistance(color, r_palettematch[match].color) > radius)
            match = NearestPaletteIndex(color);
        indices[i] = match;
    }
    return indices;
}

bool R_LoadSkyImage(const std::string& path, const char* name, MapTexture& texture)
{
    const std::optional<TargaImage> image = R_LoadTGA(path);
    if (!image)
        return false;
    if (image->rgba.empty() || std::max(image->width, image->height) > MAX_SOURCE_SIZE) {
        Con_Printf("R_LoadSkyImage: %s is %ix%i\n", path.c_str(), image->width, image->height);
        return false;
    }

    // All the failures return above, so load_began and load_ended stay paired.
    core_hooks.load_began();
    const double start = Sys_Seconds();
    texture = {.name = name, .width = image->width, .height = image->height};
    texture.pixels = ToPaletteIndices(*image);
    texture.pixels.push_back(0); // D_TexturedSpans8 reads each texel with the byte after it
    Sys_Printf("%s: %.3f seconds\n", path.c_str(), Sys_Seconds() - start);
    core_hooks.load_ended();
    return true;
}

void R_InitSkyBox()
{
    for (size_t i = 0; i < box.edges.size(); i++)
        box.edges[i] = {EDGES[i]};

    for (size_t i = 0; i < box.faces.size(); i++) {
        const Side& side = SIDES[i];
        BoxFace& face = box.faces[i];
        const auto firstedge = static_cast<int>(i) * EDGES_PER_SIDE;
        std::copy(side.edges.begin(), side.edges.end(), &box.surfaceedges[firstedge]);

        // Every normal points up its axis, so the eye lies behind the planes of the positive
        // sides. That is why those get SURFACE_BACK.
        face.plane.normal[side.axis] = 1;
        face.texinfo = {.axes = {TextureAxis{side.s}, TextureAxis{side.t}}, .texture = &face.image};
        // Takes the sizes of the pictures, which must be loaded by now. One of 256 by 256 covers
        // -128 to 128 in s and t, with its middle at 0.
        face.surface = {.plane = &face.plane,
                        .texinfo = &face.texinfo,
                        .flags = SURFACE_SKYBOX | (side.positive ? SURFACE_BACK : 0),
                        .firstedge = firstedge,
                        .numedges = EDGES_PER_SIDE,
                        .texmins = {-(face.image.width / 2), -(face.image.height / 2)},
                        .extents = {face.image.width, face.image.height}};
    }
    box.model.vertices = box.vertices;
    box.model.edges = box.edges;
    box.model.surfaceedges = box.surfaceedges;
}

// The corners only give the faces their outline. Each plane lies half its picture's size away, so
// that at one texel per unit the picture fills it.
void CenterOnEye()
{
    for (size_t i = 0; i < box.vertices.size(); i++)
        box.vertices[i].position = r_vieworigin + CORNERS[i] * CORNER_DISTANCE;

    for (size_t i = 0; i < box.faces.size(); i++) {
        BoxFace& face = box.faces[i];
        const int away = SIDES[i].positive ? face.image.width / 2 : -(face.image.height / 2);
        // With the eye at x = 100 and pictures of 256 by 256, "rt" lies at 228 and "lf" at -28.
        face.plane.dist = r_vieworigin[SIDES[i].axis] + static_cast<float>(away);
        // Cancels the eye's position, so the middle of each picture stays straight ahead along its
        // axis.
        for (TextureAxis& axis : face.texinfo.axes)
            axis.offset = -Dot(r_vieworigin, axis.direction);
    }
}

} // namespace

void R_LoadSkyBox(std::string_view name)
{
    for (size_t i = 0; i < box.faces.size(); i++) {
        const std::string path = "gfx/env/" + std::string(name) + SIDES[i].suffix + ".tga";
        // The first picture that fails ends the attempt without setting r_skyboxloaded.
        if (!R_LoadSkyImage(path, SIDES[i].suffix, box.faces[i].image))
            return;
    }
    R_InitSkyBox();
    r_skyboxloaded = true;
}

void R_FreeSkyBox()
{
    r_skyboxloaded = false;
    box = {};
}

void R_EmitSkyBox()
{
    // Stores this frame's number and tests the one it replaces, so a second call in the same frame
    // ends here.
    if (std::exchange(box.emitted_frame, r_framenumber) == r_framenumber)
        return;
    CenterOnEye();

    // The corners are in world coordinates, so the world's view serves. Only the model is swapped,
    // since the faces number their edges within the box.
    ModelView view = R_WorldView();
    view.model = &box.model;
    const ScopedValue key(r_surfacekey, SKYBOX_KEY);
    for (BoxFace& face : box.faces)
        R_SubmitWorldFace(view, face.surface, CLIP_ALL_SIDES);
}

// Only the first entity is read: the world's own.
void R_LoadSkyBoxNamedIn(std::string_view text)
{
    std::optional<std::string_view> key = COM_Parse(text);
    if (!key)
        return;
    if (key == "{")
        key = COM_Parse(text);

    // A missing token is unequal to "}" as well, so text that runs out enters the loop and is
    // reported there.
    for (; key != "}"; key = COM_Parse(text)) {
        const std::optional<std::string_view> value = COM_Parse(text);
        if (!key || !value) {
            Con_Printf("R_NewMap: Entities: EOF without closing brace");
            return;
        }
        if (value == "}") {
            Con_Printf("R_NewMap: Entities: closing brace without data");
            return;
        }
        // The first name that loads wins; after a failed load, a later sky key still gets its
        // turn.
        const bool names_sky = EqualsNoCase(*key, "sky") || EqualsNoCase(*key, "sky0");
        if (names_sky && !value->empty() && !r_skyboxloaded)
            R_LoadSkyBox(*value);
    }
}
