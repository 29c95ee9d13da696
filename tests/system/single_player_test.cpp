// Whole flows of a single-player game, driven through the keys and the console.
#include "models/model.h"
#include "scene/screen_state.h"
#include "server/area.h"
#include "server/server.h"
#include "support/game.h"
#include "ui/menu.h"

#include <map>
#include <sstream>

using testing::HasSubstr;
using testing::Not;

namespace {

using SinglePlayer = GameTest;

// Edict 0 is the world and the clients' edicts follow it, so this is the local player as the
// server holds it.
constexpr EdictNum PLAYER{1};

// The position as the client has it, not the server's edict. It throws when the view entity has
// not arrived yet, so call it only once the game is entered.
Vec3 PlayerOrigin()
{
    return cl_entities.at(cl.viewentity).origin;
}

TEST_F(SinglePlayer, NewGameFromTheMenuThenMovingAndFiring)
{
    Boot();
    ASSERT_EQ(menu_state, MenuState::Main);
    Press({K_ENTER, K_ENTER});
    ASSERT_TRUE(PlayUntil(InGame));
    EXPECT_EQ(key_dest, KeyDest::Game);
    EXPECT_EQ(cl.worldmodel->name, "maps/start.bsp");
    Frames(16);

    const Vec3 start = PlayerOrigin();
    Hold('w', 32);
    // The dot product counts only the way made along the view, so falling or sliding sideways does
    // not pass for walking.
    EXPECT_GT(Dot(PlayerOrigin() - start, AngleToAxes(cl.viewangles).forward), 50);
    // The client gets its copy through the protocol, so it is held to a tolerance and not to
    // equality.
    EXPECT_LT(Length(PlayerOrigin() - PLAYER->origin), 0.25);

    const int ammo = cl.stats[STAT_AMMO];
    Hold(K_MOUSE1, 2);
    EXPECT_LT(cl.stats[STAT_AMMO], ammo);
    EXPECT_FALSE(cl_temp_entities.empty()); // the arc

    // The world waits while a menu is up.
    Press({K_ESCAPE});
    const double time = sv.time;
    Frames(8);
    EXPECT_EQ(sv.time, time);
}

TEST_F(SinglePlayer, AMissingLevelEndsTheGameAndTheNextMapWorks)
{
    Boot();
    drawing = false;
    Enter("map start");
    EXPECT_THAT(Type("changelevel lost"), testing::HasSubstr("Couldn't spawn server"));
    Frames(2);
    EXPECT_EQ(cls.state, ConnectionState::Disconnected);
    EXPECT_FALSE(scr_loading_disabled);
    Enter("map start");
}

TEST_F(SinglePlayer, ALevelChangeKeepsWhatThePlayerCarries)
{
    Boot();
    Enter("map start");
    // The same number is looked for in STAT_SHELLS on the next level, after the server has started
    // anew.
    Type("give s 77");
    Frames(4);

    Type("changelevel beacon");
    // The flag has to be up as soon as the command has run and down again once play has resumed,
    // so it is checked on both sides of the change.
    EXPECT_TRUE(scr_loading_disabled);
    ASSERT_TRUE(PlayUntil(InGame));
    Frames(4);
    EXPECT_TRUE(InGame());
    EXPECT_FALSE(scr_loading_disabled);
    EXPECT_EQ(cl.worldmodel->name, "maps/beacon.bsp");
    EXPECT_EQ(cl.stats[STAT_SHELLS], 77);

    // The server's "reconnect" must not wait behind a script until the new signon is over.
    Type("changelevel start; wait; wait; wait; wait; wait; wait; wait; wait");
    // Each wait holds the rest of the command buffer back for a frame, so sixteen frames outlast
    // the eight waits and leave time for the signon.
    Frames(16);
    EXPECT_TRUE(InGame());

    // A level that is not there ends the game, and does not leave the screen frozen.
    Type("changelevel nowhere");
    Frames(4);
    EXPECT_EQ(cls.state, ConnectionState::Disconnected);
    EXPECT_FALSE(scr_loading_disabled);
}

// A save without its comment, and without the boxes that a load works out anew for every entity.
std::string WorldOf(const std::string& save)
{
    std::istringstream lines(save);
    std::string world;
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        if (++number > 2 && !line.starts_with("\"abs_m"))
            world += line + '\n';
    }
    return world;
}

TEST_F(SinglePlayer, ALoadedGameIsTheSavedOne)
{
    Boot();
    Enter("skill 2; map start");
    // Moving and firing first gives the save an origin and an ammo count that a fresh start would
    // not reproduce.
    Hold('w', 48);
    Hold(K_MOUSE1, 8);
    // Braces also delimit the blocks of a save, so a loader that looked for them inside quoted
    // values would end the player's block too early.
    PLAYER->message = PR_AllocString("} {a}");
    // In memory these are six characters: a, a line break, b, a backslash, n, a backslash. The
    // real break and the written-out \n must still differ after a load.
    const std::string style = "a\nb\\n\\"; // any text that a program may set
    sv.light_styles[5] = style;
    cl.levelname = "Test\nHall";
    cl.stats[STAT_MONSTERS] = 3;
    cl.stats[STAT_TOTALMONSTERS] = 45;

    Press({K_ESCAPE}); // stops the world's clock for the rest of the test
    EXPECT_THAT(Type("save first"), HasSubstr("done.\n"));
    const std::string saved = dir.Read("kx1/first.sav");
    // The break in the level name may not split the comment line, so it becomes an underscore like
    // the spaces do. The counts are padded to three places: 3 gives __3 and 45 gives _45.
    EXPECT_THAT(saved, testing::StartsWith("5\nTest_Hall_____________kills:__3/_45____\n"));
    const Vec3 origin = PlayerOrigin();
    const int ammo = cl.stats[STAT_AMMO];

    // Another map at another skill comes in between, so that the values checked below can only
    // stem from the load.
    Enter("skill 0; map beacon");
    Press({K_ESCAPE});
    Enter("load first");
    EXPECT_FALSE(sv.paused);
    EXPECT_EQ(PlayerOrigin(), origin);
    EXPECT_EQ(cl.stats[STAT_AMMO], ammo);
    EXPECT_EQ(sv.light_styles[5], style);

    Type("save second");
    // Saving the loaded game again compares everything that a save holds, beyond the few values
    // checked above.
    EXPECT_EQ(WorldOf(dir.Read("kx1/second.sav")), WorldOf(saved));
}

TEST_F(SinglePlayer, NothingOfTheFreshMapOutlivesALoad)
{
    Boot();
    Enter("map start");
    Type("save all");

    // Keep the globals, the world and the player.
    std::string save = dir.Read("kx1/all.sav");
    size_t end = 0;
    // Each search starts behind the block before it, and the 2 steps over the brace and its line
    // break. After three rounds the text up to end holds three whole blocks.
    for (int block = 0; block < 3; ++block)
        end = save.find("}\n", end) + 2;
    dir.Write("kx1/few.sav", save.substr(0, end));
    Enter("load few");

    std::vector<int> linked;
    // The two member pointers choose which list of an area node is walked, so that both solid and
    // trigger entities are gathered.
    for (const auto list : {&AreaNode::solid_edicts, &AreaNode::trigger_edicts}) {
        SV_VisitArea(SV_AreaRoot(), list, {{-1e6, -1e6, -1e6}, {1e6, 1e6, 1e6}}, [&](EdictNum ent) {
            linked.push_back(ent.number);
            return true;
        });
    }
    // Only the player may be linked. An entity left from the fresh map would add its number, and a
    // player linked twice would give 1, 1.
    EXPECT_THAT(linked, testing::ElementsAre(1));

    // Cutting before the first brace leaves the header and not one block. By then the old game
    // cannot be kept, so the server has to be down afterwards.
    dir.Write("kx1/none.sav", save.substr(0, save.find('{')));
    EXPECT_THAT(Type("load none"), HasSubstr("Host_Error: Savegame has no entities"));
    EXPECT_FALSE(sv.active);
}

TEST_F(SinglePlayer, ARefusedSaveOrLoadLeavesTheGameAlone)
{
    Boot();
    EXPECT_EQ(Type("save a"), "Not playing a local game.\n");
    Enter("map start");
    dir.Write("kx1/s0.sav", "4\nold\n");
    // A file below it makes folder.sav a directory, which a save cannot replace with a file.
    dir.Write("kx1/folder.sav/file", "");

    const std::pair<const char*, const char*> refusals[]{
        {"save ../a", "Relative pathnames are not allowed.\n"},
        {"load ../kx1/s0", "Relative pathnames are not allowed.\n"},
        {"save missing/a", "ERROR: couldn't open.\n"},
        {"save folder", "ERROR: couldn't"},
        {"load missing", "ERROR: couldn't open.\n"},
        {"load s0", "Savegame is version 4, not 5\n"},
    };
    // Both halves matter: a command that complained and still went on to report success would fail
    // here.
    for (const auto& [line, message] : refusals)
        EXPECT_THAT(Type(line), testing::AllOf(HasSubstr(message), Not(HasSubstr("done."))));

    Type("menu_load");
    Press({K_ENTER});
    EXPECT_FALSE(scr_loading_disabled);
    EXPECT_TRUE(InGame());

    // This comes last because a dead player makes the save be refused for that reason alone.
    PLAYER->health = 0;
    EXPECT_THAT(Type("save a"), HasSubstr("Can't savegame with a dead player\n"));
}

// Where every visible entity is, and where the player looks, at each of the server's times.
using Track = std::map<std::pair<std::string, double>, std::vector<Vec3>>;

// Call this after each frame. Moments before the signon is complete are left out. Several frames
// can see the same server time, and try_emplace then keeps the first of them, in the played run
// and in the shown one alike.
void Observe(Track& track)
{
    if (cls.signon != SIGNONS)
        return;
    // The view angles take index 0 and the entities follow in the order of cl_entities, so two
    // runs can be compared index by index.
    std::vector<Vec3> places{cl.viewangles};
    for (const auto& [number, entity] : cl_entities) {
        if (entity.model)
            places.push_back(entity.origin);
    }
    track.try_emplace({cl.worldmodel->name, cl.mtime[0]}, places);
}

TEST_F(SinglePlayer, ADemoShowsWhatWasPlayedThroughALevelChange)
{
    Boot();
    Track played;
    Enter("record walk start");
    // The keys stay down across the level change, as they are released only after the loop. Three
    // lines with 41 observations each give at most 123 moments.
    for (const char* line : {"+forward", "+left; +attack", "changelevel beacon"}) {
        Type(line);
        Observe(played);
        for (int frame = 0; frame < 40; ++frame) {
            Frames(1);
            Observe(played);
        }
    }
    EXPECT_THAT(Type("-forward; -left; -attack; disconnect"), HasSubstr("Completed demo\n"));

    Track shown;
    Type("timedemo walk");
    const std::string report = OutputOf([&] {
        // The condition also records, so every check of it adds a moment until playback ends.
        EXPECT_TRUE(PlayUntil([&] {
            Observe(shown);
            return !cls.demoplayback;
        }));
    });
    EXPECT_THAT(report, HasSubstr(" fps\n"));

    int compared = 0;
    for (const auto& [moment, places] : played) {
        if (!shown.contains(moment))
            continue;
        // The sizes must agree before the loop below uses one index for both lists.
        ASSERT_EQ(shown[moment].size(), places.size());
        for (size_t index = 0; index < places.size(); ++index)
            EXPECT_LT(Length(shown[moment][index] - places[index]), 0.001) << moment.second;
        ++compared;
    }
    // Skipped moments alone would let the loop pass, so most of the 123 possible ones must have
    // been compared, and at most two may be missing from the demo. With 118 played, 116 have to
    // match.
    EXPECT_GT(compared, 110);
    EXPECT_GE(compared + 2, std::ssize(played));
}

TEST_F(SinglePlayer, TheDemoLoopGoesRoundUntilAGameStarts)
{
    Boot();
    for (const char* line : {"record one start", "record two beacon"})
        Enter(line);
    Type("disconnect");

    const std::string output = OutputOf([this] {
        Cbuf_AddText("startdemos one two; demos\n");
        Frames(16);
    });
    // Seeing two, one and two again shows the list of two passing its end and coming round.
    EXPECT_THAT(output, testing::ContainsRegex("two.dem.*one.dem.*two.dem"));

    Enter("map start");
    // Here -1 means that the loop is stopped, unlike 0, which is a place in the list.
    EXPECT_EQ(cls.demonum, -1);
}

TEST_F(SinglePlayer, ALoneDemoEndsAtTheConsole)
{
    Boot();
    Enter("record one start");
    Type("disconnect; playdemo one");
    cls.demonum = 0; // as at start-up: the loop is not stopped, but has no demos
    Frames(16);
    EXPECT_EQ(cls.state, ConnectionState::Disconnected);
    EXPECT_EQ(cls.signon, 0);
    EXPECT_FALSE(scr_loading_disabled);
}

TEST_F(SinglePlayer, TheViewthingShowsAnyModelAndFrame)
{
    Boot();
    Enter("map start");
    EXPECT_EQ(Type("viewnext"), "No viewthing on map\n");

    // The map has no viewthing, so the player's edict takes the part, which is why entity 1 is
    // inspected below.
    PLAYER->classname = PR_AllocString("viewthing");
    Press({K_ESCAPE}); // or the game would animate it
    EXPECT_THAT(Type("viewmodel nothing"), HasSubstr("Can't load nothing\n"));
    Type("viewmodel progs/sentinel.mdl");
    EXPECT_EQ(cl_entities[1].model->name, "progs/sentinel.mdl");

    const int last = cl_entities[1].model->numframes - 1;
    EXPECT_THAT(Type("viewprev"), HasSubstr("frame 0: "));
    // Neither 1000 nor viewnext may get past the last frame. With 10 frames, last is 9, and
    // viewprev then ends at 8.
    Type("viewframe 1000; viewnext; viewprev");
    EXPECT_EQ(cl_entities[1].frame, last - 1);
    Type("viewframe -5; viewnext");
}

} // namespace
