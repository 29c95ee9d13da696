// The targets for what is looked at: maps, models, pictures, and the archives that hold them.
#include "core/arguments.h"
#include "core/command.h"
#include "core/error.h"
#include "core/filesystem.h"
#include "core/text.h"
#include "formats/archive.h"
#include "formats/model.h"
#include "fuzz/engine.h"
#include "fuzz/target.h"
#include "models/model.h"
#include "models/wad.h"
#include "renderer/skybox.h"
#include "renderer/video.h"
#include "scene/scene.h"
#include "server/trace.h"
#include "ui/disc.h"
#include "ui/draw.h"
#include "ui/screen.h"
#include "ui/status_bar.h"

using namespace formats;

namespace {

// Builds small valid files as seeds and feeds changed ones to the loaders and the renderer. Each
// target at the end joins a start function, a seed builder and a run function. Most run functions
// put the input into the game folder under the name that the engine will ask for, load it, enter a
// level and draw some frames, all inside Trial, which cleans up afterwards. The pack target works
// on the file system alone and does without Trial.
Image Pattern(int width, int height)
{
    // The product reaches 225 in the far corner of a 16 by 16 picture, so the values fall from 255
    // to 30 without wrapping.
    return Paint(width, height, [](int x, int y) { return static_cast<uint8_t>(255 - x * y); });
}

std::vector<Bytes> MapSeeds()
{
    const MapFiles plain = BuildMap(Arena());
    const MapFiles wide = BuildMap(Arena(), MapVersion::Bsp2);
    Map box = BoxRoom({-64, -64, 0}, {64, 64, 96});
    box.textures["wall"] = Pattern(16, 16);
    // The middle seed holds two files in one input, which RunMap parts again with TakePiece.
    return {plain.bsp, JoinPieces({wide.bsp, wide.lit}), BuildMap(box).bsp};
}

// A map, and perhaps its coloured light.
bool RunMap(ByteSpan input)
{
    return Trial([&] {
        Supply("maps/fuzz.bsp", TakePiece(input));
        if (!input.empty())
            Supply("maps/fuzz.lit", input);
        if (!Enter("map fuzz"))
            return false;
        // The boxes are 0, 32 and 64 units wide and flat. Each goes along two lines from one point
        // in the room.
        for (const float size : {0.0f, 16.0f, 32.0f}) { // one for each hull
            for (const Vec3 end : {Vec3{300, 200, -90}, Vec3{-40, -300, 300}})
                SV_Move({0, 20, 60}, Vec3{-size, -size, 0}, {size, size, 0}, end, TRACE_NORMAL, {});
        }
        return Play();
    });
}

std::vector<Bytes> ModelSeeds()
{
    AliasModel animated = CubeModel();
    const Image skin = animated.skins[0].items[0];
    const Pose pose = animated.frames[0].items[0];
    animated.skins.emplace_back(std::vector{skin, skin}, 0.1f);
    animated.frames.emplace_back(std::vector{pose, pose}, 0.1f);
    // In this format a seam vertex is shifted by half the skin only for triangles that face back,
    // so both flags are changed.
    animated.skin_points[0].on_seam = true;
    animated.triangles[0].faces_front = false;
    std::vector<Bytes> seeds{WriteAliasModel(CubeModel()), WriteAliasModel(animated)};

    const formats::SpriteImage image = Centered(Pattern(8, 6));
    using Type = formats::SpriteType;
    // One sprite for each type, with a single frame and a group of two.
    for (int type = 0; type <= static_cast<int>(Type::ParallelOriented); ++type)
        seeds.push_back(WriteSprite({{image, {{image, image}, 0.1f}}, Type{type}}));
    return seeds;
}

// Draws the model far off, near, across the edge of the view and around the eye, and as the weapon.
bool RunModel(ByteSpan input)
{
    return Trial([&] {
        Supply("progs/fuzz.mdl", input);
        Model* const model = Mod_ForName("progs/fuzz.mdl");
        // The record found by name may still hold the model of an earlier input. Dropping that and
        // marking the record unloaded makes the next call read the new file.
        model->alias.reset();
        model->loadstate = LoadState::NeedsLoading;
        Mod_LoadModel(*model, true); // most inputs end here, without the cost of a level
        if (!Enter("map arena"))
            return false;
        Mod_LoadByName("progs/fuzz.mdl", true);
        // The weapon stat is an index into the precache list, so filling that slot makes the view
        // weapon this model too.
        cl.model_precache[cl.stats[STAT_WEAPON]] = Mod_ForName("progs/fuzz.mdl");
        // The visible list keeps pointers to these entities. A deque leaves its elements in place
        // as it grows, where a vector could move them.
        std::deque<Entity> copies;
        for (const Vec3 place : {Vec3{110, 40, 60}, {-40, 0, 40}, {-60, 32, 60}, {-84, 0, 44}}) {
            // Copies 0 to 3 ask for frame and skin 0, 1, 2 and 0, whether the model has them or
            // not. The first stands unturned, as its angles are multiplied by 0.
            const int number = static_cast<int>(copies.size());
            cl_visible_entities.push_back(&copies.emplace_back(Entity{
                .model = Mod_ForName("progs/fuzz.mdl"),
                .origin = place,
                .angles = place * static_cast<float>(number),
                .frame = number % 3,
                .skinnum = number % 3,
                .colormap = vid.colormap,
            }));
        }
        SCR_UpdateScreen();
        cl_visible_entities.clear();
        return true;
    });
}

std::vector<Bytes> PackSeeds()
{
    Pack pack;
    pack.Add("a.cfg", "echo a\n");
    pack.Add("music/track02.ogg", "OggS");
    pack.Add("empty", "");
    return {WritePack(pack)};
}

bool RunPack(ByteSpan input)
{
    Scratch().Write("fuzz.pak", input);
    // No engine is running for this target, so every input sets up the arguments and the file
    // system anew.
    COM_InitArgv(
        {"vantorel", "-basedir", Scratch().Path(), "-path", Scratch().Path() + "/fuzz.pak"});
    if (!FatalErrorOf(COM_InitFilesystem).empty())
        return false;
    Cmd_ExecuteString("path", CommandSource::Console);
    for (const std::string& name : FindAllFiles())
        COM_LoadFile(name);
    // A file of no bytes still counts as found, because the result is an optional and not a
    // length.
    return COM_LoadFile("empty") && COM_LoadFile("a.cfg");
}

// The sample game's lumps, but tiny wherever that is allowed, so that most bytes are structure.
std::vector<Bytes> WadSeeds()
{
    constexpr int NAME_OFFSET = 16;
    const Bytes file = COM_LoadFile("gfx.wad").value();
    ByteReader reader(file);
    // The header is a four-byte mark, the number of lumps and the offset of their table.
    reader.Seek(4);
    const auto count = reader.Read<int32_t>();
    reader.Seek(reader.Read<int32_t>());
    Wad wad;
    for (int lump = 0; lump < count; ++lump) {
        // A table entry has 32 bytes, of which the last 16 are the name. The data itself comes
        // from the wad that the engine has loaded.
        reader.Take(NAME_OFFSET);
        const std::string name = ToLower(reader.ReadName(16));
        const ByteSpan data = W_GetLumpinfo(name);
        if (name == "conchars" || name == "disc")
            wad.AddRaw(name, {data.begin(), data.end()});
        else
            wad.AddPicture(name, Pattern(4, 2));
    }
    return {WriteWad(wad)};
}

bool RunWad(ByteSpan input)
{
    return Trial([&] {
        Supply("gfx.wad", input);
        // The engine took its pictures from the sample wad when it started, so loading and set-up
        // are repeated here, the wad first.
        W_LoadWadFile();
        Draw_Init();
        SCR_Init();
        Sbar_Init();
        if (!Enter("map arena"))
            return false;
        Cbuf_AddText("give 7; give h 30; give r 9\n");
        Show(2);
        Cbuf_AddText("+showscores; showturtle 1\n");
        Show(1);
        Cbuf_AddText("-showscores\n");
        Simulate(1);
        Draw_BeginDisc();
        Draw_EndDisc();
        return true;
    });
}

std::vector<Bytes> TargaSeeds()
{
    const auto image = Paint<Rgba>(8, 8, [](int x, int y) {
        // Along a row red goes 0 0 0 90 90 90 180 180 and the rest stays the same, so the
        // run-length seeds have real runs.
        return Rgba{static_cast<uint8_t>(x / 3 * 90), static_cast<uint8_t>(y * 30), 99};
    });
    return {WriteTarga(image), WriteTarga(image, {.run_length = true}),
            WriteTarga(image, {.run_length = true, .alpha = true, .top_down = true})};
}

// As all sides of the sky box.
bool RunTarga(ByteSpan input)
{
    return Trial([&] {
        for (const char* side : {"up", "dn", "lf", "rt", "ft", "bk"})
            Supply("gfx/env/fuzz" + std::string(side) + ".tga", input);
        R_LoadSkyBox("fuzz");
        if (!r_skyboxloaded || !Enter("map arena"))
            return false;
        // The first call turned bad pictures away before the cost of a level; this one sets the
        // sky for the level now entered.
        R_LoadSkyBox("fuzz");
        // A pitch of -60 looks up, where the arena has its sky.
        cl.viewangles = {-60, 30, 0};
        Show(1);
        return r_skyboxloaded;
    });
}

} // namespace

const FuzzTarget map_target{"map", StartClient, MapSeeds, RunMap};
const FuzzTarget model_target{"model", StartClient, ModelSeeds, RunModel};
const FuzzTarget pack_target{"pack", [] {}, PackSeeds, RunPack};
const FuzzTarget wad_target{"wad", StartClient, WadSeeds, RunWad};
const FuzzTarget targa_target{"targa", StartClient, TargaSeeds, RunTarga};
