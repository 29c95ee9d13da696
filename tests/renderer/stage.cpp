// Starting the renderer, loading a level into it, and comparing frames by their hash.
#include "renderer/stage.h"

#include "formats/palette.h"
#include "models/palette.h"
#include "renderer/render.h"

#include <fstream>

void Stage::SetUp()
{
    dir.Write("kx1/gfx/palette.lmp", formats::WritePalette());
    dir.Write("kx1/gfx/colormap.lmp", formats::WriteColormap());
    dir.Mount();
    Mod_LoadPalette();
    Cvar_RegisterVariables(fov, viewsize, lcd_x);
    VID_Init();
    R_Init();
    r_localserver = true;
}

void Stage::LoadLevel(const formats::Map& map, Lighting lighting)
{
    LoadLevel(formats::BuildMap(map), lighting);
}

void Stage::LoadLevel(const formats::MapFiles& files, Lighting lighting)
{
    // Only the coloured name gets a .lit file beside it, so a grey level loaded later from the
    // same folder does not pick up colours.
    const std::string name = lighting == Lighting::Colored ? "maps/colored" : "maps/grey";
    dir.Write("kx1/" + name + ".bsp", files.bsp);
    if (lighting == Lighting::Colored)
        dir.Write("kx1/" + name + ".lit", files.lit);

    R_ClearMemory();
    Mod_ReleaseAll();
    // The list points at entries of cl_entities, so it is emptied before these are replaced.
    cl_visible_entities.clear();
    cl = {};
    cl.worldmodel = Mod_LoadByName(name + ".bsp", true);
    // The world takes number 0, which makes the first entity added afterwards number 1.
    cl_entities = {{0, {.model = cl.worldmodel}}};
    cls.signon = SIGNONS;
    R_NewMap();
}

Entity& Stage::AddEntity(const std::string& model, Vec3 origin, Vec3 angles)
{
    // The size serves as the next free number, which holds while the numbers run from 0 without
    // gaps.
    Entity& entity = cl_entities[static_cast<int>(cl_entities.size())];
    entity = {.model = Mod_LoadByName(model, true),
              .origin = origin,
              .angles = angles,
              .colormap = vid.colormap};
    cl_visible_entities.push_back(&entity);
    return entity;
}

void Stage::Resize(int width, int height)
{
    // Rounds the row length up to a multiple of four: a width of 321 gets rows of 324 bytes.
    VID_RequestSize({width, height, (width + 3) & ~3});
    VID_Resize();
}

void Stage::Draw(Vec3 origin, Vec3 angles)
{
    // Laid out anew for each draw, so a changed size or sbar_lines takes effect here.
    scr_viewrect = R_SetViewRect({0, 0, vid.width, vid.height}, sbar_lines);
    r_viewdef.fovx = fov.value;
    r_viewdef.origin = origin;
    r_viewdef.angles = angles;
    R_MarkDynamicLights();
    R_RenderView();
}

Bytes Stage::Frame()
{
    Bytes frame;
    for (int y = 0; y < vid.height; y++) {
        const uint8_t* row = vid.buffer + y * vid.rowbytes;
        frame.insert(frame.end(), row, row + vid.width);
    }
    return frame;
}

void Stage::ExpectFrame(const std::string& name, uint64_t hash)
{
    const Bytes frame = Frame();
    // Unsigned arithmetic wraps at 64 bits, as the hash requires. The size is not hashed, only the
    // pixels in row order.
    uint64_t actual = 0xCBF29CE484222325; // FNV-1a
    for (const uint8_t pixel : frame)
        actual = (actual ^ pixel) * 0x100000001B3;
    if (actual == hash)
        return;

    const std::string path = BUILD_DIR "/" + name + ".ppm";
    std::ofstream file(path, std::ios::binary);
    file << "P6 " << vid.width << ' ' << vid.height << " 255\n";
    // Each pixel is a palette index that becomes three bytes: index 5 takes the bytes 15 to 17.
    for (const uint8_t pixel : frame)
        file.write(reinterpret_cast<const char*>(&host_palette[3 * pixel]), 3);
    ADD_FAILURE() << name << " has the hash 0x" << std::hex << actual << "; see " << path;
}
