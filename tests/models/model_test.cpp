// The model cache, alias models and sprites.
#include "formats/map.h"
#include "formats/model.h"
#include "models/fixture.h"

using formats::Image;
using testing::ContainsRegex;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Where things lie in the file of formats::CubeModel.
constexpr int CUBE_SKIN_VERTICES = 84 + 4 + 64;
// The header, the skin's type and its 64 texels come to 152 bytes. After 8 skin vertices of 12
// bytes the triangles start at 248, and after 12 triangles of 16 bytes the frame starts at 440. A
// cube of another shape would move these offsets and break the tests that poke the file.
constexpr int CUBE_TRIANGLES = CUBE_SKIN_VERTICES + 8 * 12;
constexpr int CUBE_FRAME = CUBE_TRIANGLES + 12 * 16;

// The bits of a quiet single-precision NaN, as an integer because Damage holds its values as
// integers.
constexpr int32_t NOT_A_NUMBER = 0x7FC00000;

struct Damage {
    int offset;
    int32_t value;
    const char* error;
};

Bytes CubeFile()
{
    return WriteAliasModel(formats::CubeModel());
}

// Two skins and two frames, the second of each a group.
formats::AliasModel AnimatedModel()
{
    formats::AliasModel model = formats::CubeModel(8, 1);
    model.flags = MODEL_ROTATE;
    model.random_sync = true;
    model.skin_points[3] = {2, 5, true};
    model.skins.emplace_back(std::vector{Image(8, 8, 2), Image(8, 8, 3), Image(8, 8, 4)}, 0.1f);
    std::vector<formats::Pose> poses(2, model.frames[0].items[0]);
    // The name fills its 16 bytes and leaves no room for a terminator, so the loader must stop at
    // the end of the field.
    poses[1].name = "sixteen_letters_";
    poses[1].vertices[7] = {{24, 8, 8}, 161};
    model.frames.emplace_back(poses, 0.5f);
    return model;
}

Bytes SpriteFile()
{
    // The model's bounds come from the largest width and height among the images: 33 / 2 and 17 /
    // 2 round down to 16 and 8.
    const std::vector group{formats::Centered(Image(33, 4, 2)), formats::Centered(Image(2, 17, 3))};
    return formats::WriteSprite(
        {.frames = {{group, 0.1f}, formats::SpriteImage{Image(16, 8, 1), -3, 6}},
         .type = formats::SpriteType::Oriented,
         .beam_length = 5,
         .random_sync = true});
}

class Models : public ModelsTest {
protected:
    void ExpectErrors(const Bytes& sound, std::initializer_list<Damage> cases)
    {
        for (const Damage& damage : cases) {
            Bytes file = sound;
            Poke(file, damage.offset, damage.value);
            EXPECT_THAT(ErrorOf(file), HasSubstr(damage.error));
        }
    }

    // Drops one byte at a time down to the empty file, which is checked too. The file must need
    // its last byte, since the very first cut already has to be refused.
    void ExpectEveryCutIsRefused(Bytes file)
    {
        while (!file.empty()) {
            file.pop_back();
            ASSERT_THAT(ErrorOf(file), HasSubstr("bad is damaged")) << file.size();
        }
    }
};

} // namespace

TEST_F(Models, AreReadOnceAndOnlyAliasModelsOutliveARelease)
{
    Model& cube = Load("cube.mdl", CubeFile());
    Model& sprite = Load("fire.spr", SpriteFile());
    Model& map = Load("room.bsp", BuildMap(formats::BoxRoom()).bsp);
    for (Model* model : {&cube, &sprite, &map})
        EXPECT_EQ(&Load(model->name, {}), model) << "the emptied file must not be read";
    EXPECT_NE(Mod_ForName("Cube.mdl"), &cube);

    // After the release the cube still comes from memory, although its file is empty by now. The
    // sprite and the map have to be read again, and so run into their emptied files.
    Mod_ReleaseAll();
    EXPECT_TRUE(map.nodes.empty());
    EXPECT_EQ(Mod_LoadByName("cube.mdl", true), &cube);
    for (Model* model : {&sprite, &map})
        EXPECT_THAT(FatalErrorOf([&] { Mod_LoadModel(*model, true); }), HasSubstr("damaged"));

    EXPECT_EQ(Mod_LoadByName("none", false), nullptr);
    EXPECT_EQ(FatalErrorOf([] { Mod_LoadByName("none", true); }), "Mod_NumForName: none not found");
    EXPECT_EQ(FatalErrorOf([] { Mod_ForName(""); }), "Mod_ForName: NULL name");
}

TEST_F(Models, TakeOverTheRecordsThatAreCheapestToLose)
{
    // The order of loading fixes the places in mod_list: first.mdl is 0, room.bsp 1, fire.spr 2,
    // kept.mdl 3 and last.mdl 4.
    Model& first = Load("first.mdl", CubeFile());
    Model& map = Load("room.bsp", BuildMap(formats::BoxRoom()).bsp);
    Model& sprite = Load("fire.spr", SpriteFile());
    Load("kept.mdl", CubeFile());
    Load("last.mdl", CubeFile());
    Mod_ReleaseAll();
    // Asking for it again puts the record back in use, so the names below must pass it over.
    Load("kept.mdl", {});

    // The sprite goes first although the map comes before it in the list. Released alias models go
    // last, since their data could still be used.
    EXPECT_EQ(Mod_ForName("a"), &sprite);
    EXPECT_EQ(Mod_ForName("b"), &map);
    EXPECT_EQ(&Load("c", SpriteFile()), &first);
    EXPECT_EQ(first.alias, nullptr);
    // The names a and b were asked for but not loaded, hence !P. Only last.mdl is still released,
    // hence !R.
    EXPECT_THAT(OutputOf(Mod_Mcache_f),
                ContainsRegex("^Cached models:\n0x.* : c\n.* : b \\(!P\\)\n.* : a \\(!P\\)\n"
                              "0x.* : kept.mdl\n0x.* : last.mdl \\(!R\\)\n$"));

    // This takes the last released record, so the next new name has to extend the list from five
    // records to six.
    EXPECT_EQ(Mod_ForName("first.mdl"), &mod_list[4]);
    Mod_ForName("d");
    EXPECT_EQ(mod_list.size(), 6);
}

TEST_F(Models, AMapThatIsLoadedAgainIsNotTakenOverByItsOwnSubmodels)
{
    formats::Map source = formats::BoxRoom();
    const Model& map = Load("room.bsp", BuildMap(source).bsp);
    // The release makes the map's own record a candidate for a takeover, just when loading the map
    // asks for a record for its submodel *1. Were it chosen, map.name would no longer be room.bsp.
    Mod_ReleaseAll();
    source.entities.push_back({"door", {}, {}, {formats::Box({}, {8, 8, 8})}});
    Load("room.bsp", BuildMap(source).bsp);
    EXPECT_EQ(map.name, "room.bsp");
    EXPECT_EQ(Mod_ForName("*1")->firstface, map.numfaces);
}

TEST_F(Models, AliasModelsHoldWhatWasWritten)
{
    const Model& model = Load("thing.mdl", WriteAliasModel(AnimatedModel()));
    EXPECT_EQ(std::tuple(model.type, model.numframes, model.flags, model.sync),
              std::tuple(ModelType::Alias, 2, MODEL_ROTATE, SYNC_RANDOM));
    EXPECT_EQ(model.mins, (Vec3{-16, -16, -16}));

    const AliasModelData& data = *model.alias;
    EXPECT_FLOAT_EQ(data.size, 128.0f / 11);
    EXPECT_THAT(data.skinvertices[3], testing::FieldsAre(true, 2 << 16, 5 << 16));
    EXPECT_THAT(data.triangles[1].vertices, ElementsAre(0, 6, 4));
    EXPECT_EQ(data.frames[1].name, "sixteen_letters_");

    // With two poses of 0.5 seconds each, 0.7 falls into the second. Positions are packed into
    // bytes, so scale and origin are needed to get 24 back.
    const PackedVertex tip = data.frames[1].poses.At(0.7f)[7];
    EXPECT_FLOAT_EQ(tip.position[0] * data.scale.x + data.scaleorigin.x, 24);
    EXPECT_EQ(tip.normal, 161);

    // The group lasts 0.3 seconds and repeats: 0.1 already belongs to the second image, and 0.35
    // wraps round to 0.05 and the first. A time that is not a number must still pick an image,
    // here the last.
    const std::pair<float, int> colors_by_time[] = {
        {0, 2}, {0.1f, 3}, {0.25f, 4}, {0.35f, 2}, {NAN, 4}};
    for (const auto& [time, color] : colors_by_time) {
        EXPECT_EQ(data.skins[0].At(time), Bytes(64, 1));
        EXPECT_EQ(data.skins[1].At(time), Bytes(64, color)) << time;
    }
}

TEST_F(Models, AliasBoxesGrowToHoldTheirVertices)
{
    Bytes file = CubeFile();
    // The frame's type takes four bytes, then mins and maxs four each. This sets the x of mins to
    // 200 and the z of maxs to 3, while the vertices span 0 to 255.
    Poke<uint8_t>(file, CUBE_FRAME + 4, 200);
    Poke<uint8_t>(file, CUBE_FRAME + 10, 3);
    const AliasFrame& frame = Load("cube.mdl", file).alias->frames[0];
    EXPECT_THAT(frame.mins.position, ElementsAre(0, 0, 0));
    EXPECT_THAT(frame.maxs.position, ElementsAre(255, 255, 255));
}

TEST_F(Models, DamagedAliasModelsAreFatal)
{
    ExpectErrors(CubeFile(), {
                                 {4, 5, "bad has wrong version number (5 should be 6)"},
                                 {8, NOT_A_NUMBER, "its scale is not finite"},
                                 {48, 0, "Mod_LoadAliasModel: Invalid # of skins: 0\n"},
                                 {52, 30, "Mod_LoadAliasModel: skinwidth not multiple of 4"},
                                 {56, 0, "bad skin size"},
                                 {56, INT32_MAX, "bad skin size"},
                                 {60, 0, "model bad has no vertices"},
                                 {60, INT32_MAX, "bad is damaged"},
                                 {64, -1, "model bad has no triangles"},
                                 {68, 0, "Mod_LoadAliasModel: Invalid # of frames: 0\n"},
                                 {68, INT32_MAX, "bad is damaged"},
                                 {CUBE_SKIN_VERTICES + 4, 40000, "far outside the skin"},
                                 {CUBE_SKIN_VERTICES + 8, -9, "far outside the skin"},
                                 {CUBE_TRIANGLES + 4, 8, "bad vertex number"},
                                 {CUBE_TRIANGLES + 12, -1, "bad vertex number"},
                             });

    const Bytes animated = WriteAliasModel(AnimatedModel());
    // The first skin is as large as the cube's only one, so the second starts where the cube has
    // its skin vertices. Its count is at 4 and its intervals start at 8, which makes 12 the second
    // interval.
    const int skin_group = CUBE_SKIN_VERTICES;
    // Each of the two last poses takes 24 bytes and 8 vertices of 4, so the last interval lies 112
    // + 4 bytes before the end. A plain test for interval <= 0 would let NaN through, as that
    // comparison is false.
    const int last_interval = std::ssize(animated) - 2 * (24 + 8 * 4) - 4;
    ExpectErrors(animated, {
                               {skin_group + 4, 0, "a group is empty"},
                               {skin_group + 12, 0, "Mod_LoadAliasSkinGroup: interval<=0"},
                               {last_interval, NOT_A_NUMBER, "Mod_LoadAliasGroup: interval<=0"},
                           });
    ExpectEveryCutIsRefused(animated);
}

TEST_F(Models, SpritesHoldWhatWasWritten)
{
    const Model& model = Load("fire.spr", SpriteFile());
    EXPECT_EQ(std::tuple(model.type, model.numframes, model.sync),
              std::tuple(ModelType::Sprite, 2, SYNC_RANDOM));
    EXPECT_EQ(model.mins, (Vec3{-16, -16, -8}));
    EXPECT_EQ(model.maxs, (Vec3{16, 16, 8}));

    const SpriteModelData& data = *model.sprite;
    EXPECT_EQ(data.type, SpriteType::Oriented);
    EXPECT_EQ(data.beamlength, 5);
    EXPECT_EQ(data.frames[0].At(0.15f).pixels, Bytes(34, 3));
    // The origin is -3, 6, so the lower edge is 6 - 8 = -2 and the right one -3 + 16 = 13.
    EXPECT_THAT(data.frames[1].At(0), testing::FieldsAre(16, 8, 6, -2, -3, 13, Bytes(128, 1)));
}

TEST_F(Models, DamagedSpritesAreFatal)
{
    // The header takes 36 bytes. The group's count is at 40 and its intervals start at 44; the
    // first image has its origin at 52, its width at 60 and its height at 64.
    ExpectErrors(SpriteFile(), {
                                   {4, 2, "bad has wrong version number (2 should be 1)"},
                                   {24, 0, "Mod_LoadSpriteModel: Invalid # of frames: 0\n"},
                                   {28, NOT_A_NUMBER, "its beam length is not finite"},
                                   {40, -1, "a group is empty"},
                                   {44, 0, "Mod_LoadSpriteGroup: interval<=0"},
                                   {60, -33, "bad frame size"},
                                   {64, INT32_MAX, "bad frame size"},
                               });
    ExpectEveryCutIsRefused(SpriteFile());
}
