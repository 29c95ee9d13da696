// The menus, driven by keys alone and judged by what they show and do.
#include "ui/interface.h"

#include "core/clock.h"
#include "core/cvar.h"
#include "core/version.h"
#include "formats/image.h"
#include "host/host.h"
#include "net/net.h"
#include "net/search.h"
#include "renderer/video.h"
#include "scene/scene.h"
#include "server/server.h"
#include "ui/draw.h"
#include "ui/episodes.h"
#include "ui/menu_screens.h"
#include "ui/screen.h"

using testing::HasSubstr;

namespace {

using Menus = Interface;

void OpenLanConfig(bool hosting)
{
    // Set by hand, so that the menus offer the transport whatever network the machine has.
    net_tcpipavailable = true;
    Execute("menu_multiplayer");
    // The flag serves as a count: no press stays on the row for joining, one press moves to the
    // row for hosting.
    Tap(K_DOWNARROW, hosting);
    Tap({K_ENTER, K_ENTER});
    ASSERT_EQ(menu_state, MenuState::LanConfig);
}

// Lets a search end at once with the given servers.
void Find(const std::vector<HostCacheEntry>& servers)
{
    ASSERT_EQ(menu_state, MenuState::Search);
    // The flag and the list must both be in place before the update, which is where the menu
    // notices that the search is over.
    slist_inprogress = false;
    net_hostcache = servers;
    SCR_UpdateScreen();
}

TEST_F(Menus, EnterAndEscapeWalkTheTree)
{
    Boot();
    net_tcpipavailable = true;
    using enum MenuState;
    // Each step starts from the screen and the row that the one before left. UPARROW on the first
    // row goes round to the last, and a menu returned to remembers its row, which is why one
    // DOWNARROW in the main menu is enough to reach the next entry. 'x' does not answer the
    // question, and 'n' goes back to the screen it was asked from.
    const std::pair<int, MenuState> WALK[] = {
        {K_ENTER, SinglePlayer},
        {K_UPARROW, SinglePlayer},
        {K_ENTER, SinglePlayer}, // no game to save
        {K_UPARROW, SinglePlayer},
        {K_ENTER, Load},
        {K_ENTER, Load}, // nor to load
        {K_ESCAPE, SinglePlayer},
        {K_ESCAPE, Main},
        {K_DOWNARROW, Main},
        {K_ENTER, MultiPlayer},
        {K_DOWNARROW, MultiPlayer},
        {K_ENTER, Transport},
        {K_ENTER, LanConfig},
        {K_ENTER, GameOptions},
        {K_ESCAPE, Transport},
        {K_ESCAPE, MultiPlayer},
        {K_DOWNARROW, MultiPlayer},
        {K_ENTER, Setup},
        {K_ESCAPE, MultiPlayer},
        {K_ESCAPE, Main},
        {K_DOWNARROW, Main},
        {K_ENTER, Options},
        {K_ENTER, Keys},
        {K_ESCAPE, Options},
        {K_F1 + 10, Quit},
        {'x', Quit},
        {'n', Options},
        {K_ESCAPE, Main},
        {K_DOWNARROW, Main},
        {K_ENTER, Help},
        {K_ESCAPE, Main},
        {K_ESCAPE, None},
    };
    for (const auto& step : WALK) {
        Tap(step.first);
        // An assertion, because after one wrong turn all later steps would fail as well. The index
        // comes from the address, so step has to be a reference.
        ASSERT_EQ(menu_state, step.second) << "step " << &step - WALK;
    }
    EXPECT_EQ(key_dest, KeyDest::Game);
}

TEST_F(Menus, EveryScreenFitsEveryWindowWhateverTheVariablesHold)
{
    Boot();
    // Sixty digits are beyond the range of both int and float.
    const std::string huge(60, '9');
    for (const auto& [width, height] : {std::pair{1, 1}, {333, 777}, {1366, 201}, {641, 401}}) {
        Resize(width, height);
        // Only 1366 is even, so that window gets the huge positive value and the others the
        // negative one.
        const std::string value = width % 2 == 0 ? huge : '-' + huge;
        for (const char* name :
             {"gamma", "sensitivity", "skill", "teamplay", "fraglimit", "_cl_color"})
            Cvar_Set(name, value);
        Execute("menu_setup");
        // Goes through the states by number, so one added after ServerList would not be covered.
        for (int screen = 1; screen <= static_cast<int>(MenuState::ServerList); screen++) {
            Menu_Open(static_cast<MenuState>(screen));
            for (const int key : {K_DOWNARROW, K_RIGHTARROW}) {
                // Drawn before each key, so that a screen is seen both as it opens and with its
                // cursor moved.
                SCR_UpdateScreen();
                Tap(key);
            }
            Execute("menu_quit");
            SCR_UpdateScreen();
            // The question serves as proof that drawing still works after each screen. Its 15
            // characters are 120 pixels wide, hence the centring.
            EXPECT_TRUE(
                ShowsText(Buffer::Layer, (vid.layerwidth - 120) / 2, 180, "Press y to exit"));
        }
    }
}

TEST_F(Menus, HelpPagesTurnBothWays)
{
    Boot();
    Tap(K_F1);
    // The pages are 0 to 5 and help opens on 0. LEFTARROW goes round to 5, UPARROW goes forward
    // and round to 0, and RIGHTARROW on to 1.
    for (const auto& [key, page] :
         {std::pair{K_LEFTARROW, '5'}, {K_UPARROW, '0'}, {K_RIGHTARROW, '1'}}) {
        Tap(key);
        SCR_UpdateScreen();
        EXPECT_TRUE(ShowsPicture(Buffer::Layer, 0, 0,
                                 Draw_CachePic(std::string("gfx/help") + page + ".lmp")));
    }
}

// On a console picture of one colour, the version text is whatever differs from it. A screen may
// cover any part of it, and must then leave none of it showing.
TEST_F(Menus, TheVersionTextShowsBesideTheScreensWholeOrNotAtAll)
{
    constexpr uint8_t BACKGROUND = 1;
    dir.Write("mod/gfx/conback.lmp", WritePicture(formats::Image(320, 200, BACKGROUND)));
    sys_version_text = "Win64 1.0.0"; // short enough to fit beside the strip of a wide layer
    Boot({"-game", "mod"});

    struct Layer {
        int width;
        int height;
        // Set where no screen may cover the text at all, which makes the check below stricter.
        bool beside_the_strip;
    };
    const Layer LAYERS[] = {
        {320, 200, false}, {362, 200, false}, {400, 200, false}, {640, 200, false},
        {641, 200, false}, {1280, 200, true}, {320, 210, false}, {320, 240, true},
    };
    for (const auto [width, height, beside_the_strip] : LAYERS) {
        // A window of the layer's own size, through which any layer can be had.
        const int rowbytes = (width + 3) & ~3;
        VID_RequestSize({width, height, rowbytes, width, height, rowbytes});
        SCR_UpdateScreen();
        Draw_ConsoleBackground(vid.layerheight);
        // A copy of the background with its text and no menu over it, which later screens are
        // compared with.
        const Bytes stamped(vid.layerbuffer, vid.layerbuffer + vid.layerheight * vid.layerrowbytes);
        const auto text_shown = [&] {
            int shown = 0;
            for (int y = 0; y < vid.layerheight; y++) {
                for (int x = 0; x < vid.layerwidth; x++) {
                    const size_t at = y * vid.layerrowbytes + x;
                    // Counts the pixels that belong to the text in the copy and still have the
                    // same colour in the layer.
                    shown += stamped[at] != BACKGROUND && vid.layerbuffer[at] == stamped[at];
                }
            }
            return shown;
        };
        // Right after the copy both are equal, so this counts the whole text.
        const int whole_text = text_shown();
        // With no text at all, the comparisons below would hold for any screen.
        ASSERT_GT(whole_text, 0) << width << 'x' << height;

        int screens_showing_it = 0;
        for (int screen = 1; screen <= static_cast<int>(MenuState::ServerList); screen++) {
            Menu_Open(static_cast<MenuState>(screen));
            SCR_UpdateScreen();
            const int shown = text_shown();
            EXPECT_TRUE(shown == 0 || shown == whole_text)
                << width << 'x' << height << ", screen " << screen << ": " << shown;
            screens_showing_it += shown == whole_text;
            if (beside_the_strip) {
                EXPECT_EQ(shown, whole_text) << width << 'x' << height << ", screen " << screen;
            }
        }
        // Text that every screen hides would pass the check for "whole or not at all", so at least
        // one has to show it.
        EXPECT_GT(screens_showing_it, 0) << width << 'x' << height;
        // The console takes the menu's place and covers nothing of its own background.
        Execute("toggleconsole");
        SCR_UpdateScreen();
        EXPECT_EQ(text_shown(), whole_text) << width << 'x' << height << ", console";
    }
}

TEST_F(Menus, TheMainMenuSuspendsTheDemoLoop)
{
    Boot();
    // Closes the menu that the start brought up, so that the next ESCAPE opens it with the demo
    // loop already set.
    Tap(K_ESCAPE);
    cls.demos = {"first", "second"};
    cls.demonum = 1;
    Tap(K_ESCAPE);
    EXPECT_EQ(cls.demonum, -1);
    // Coming back to the main menu from another one must not store the -1 over the remembered
    // place.
    Execute("menu_options; togglemenu");
    EXPECT_EQ(menu_state, MenuState::Main);
    // Closing the menu resumes at the remembered index 1, the second demo.
    EXPECT_THAT(OutputOf([] { Tap(K_ESCAPE); }), HasSubstr("second.dem"));
}

TEST_F(Menus, QuitAsksEvenAfterTheQuestionWasLeftBehind)
{
    Boot();
    // The question is opened, left for the console and asked again. The second time must not count
    // as an answer.
    Execute("quit; toggleconsole; menu_quit");
    EXPECT_EQ(key_dest, KeyDest::Menu);
    EXPECT_FALSE(host_quit);
    EXPECT_ANY_THROW(Tap('y')); // which unwinds to the engine loop
    EXPECT_TRUE(host_quit);
}

TEST_F(Menus, SlotsShowTheirComments)
{
    // The comment is the file's second line. Its underscores are shown as spaces, and the carriage
    // return must not spoil it.
    dir.Write("kx1/s0.sav", "5\r\nThe_Tide_Gate__kills:__1\r\n0\r\n");
    // A comment without an end, far longer than a slot's row.
    dir.Write("kx1/s1.sav", "5\n" + std::string(5000, 'x'));
    dir.Write("kx1/s2.sav", "");
    Boot();
    Execute("menu_load");
    EXPECT_TRUE(MenuShows(16, 32, "The Tide Gate  kills:  1"));
    EXPECT_TRUE(MenuShows(16, 40, std::string(38, 'x')));
    // The file is empty but exists, so the slot is not unused.
    EXPECT_FALSE(MenuShows(16, 48, "--- UNUSED SLOT ---"));
    // Slots are eight pixels apart from y = 32, which puts slot 11 at 120.
    EXPECT_TRUE(MenuShows(16, 120, "--- UNUSED SLOT ---"));
}

TEST_F(Menus, SaveAndLoadUseTheChosenSlot)
{
    BootIntoGame();
    EXPECT_EQ(key_dest, KeyDest::Game) << "a menu stays over a game from the command line";
    Execute("menu_save");
    // LEFTARROW on the first slot goes round to the last, number 11.
    Tap({K_LEFTARROW, K_ENTER});
    EXPECT_TRUE(dir.Has("bare/s11.sav"));
    Execute("menu_load");
    // ENTER without moving loads the same slot, so the two menus share their cursor.
    EXPECT_THAT(OutputOf([] { Tap(K_ENTER); }), HasSubstr("s11.sav"));

    // Saving is refused between levels, and the menu does not even open.
    cl.intermission = Intermission::Scores;
    Execute("menu_save");
    EXPECT_EQ(key_dest, KeyDest::Game);
}

TEST_F(Menus, OptionsStepAndStop)
{
    Boot();
    Execute("viewsize 115; gamma 0.5; sensitivity 1.2; cl_forwardspeed 200; menu_options");
    // Three rows down is the screen size, the first of the rows that hold a value.
    Tap(K_DOWNARROW, 3);
    struct Step {
        // Pressed before the key and counted from the row of the step before.
        int rows_down, key;
        const char* variable;
        float value;
    };
    // Most steps start near a limit. 115 stops at 120, and ENTER there acts as another step up.
    // Gamma is already at its lowest, so RIGHTARROW leaves it alone. 1.2 stops at 1 and does not
    // fall below. A forward speed of 200 means not always running, so ENTER raises the speeds to
    // 400. The last two turn the mouse over and switch a flag.
    const Step STEPS[] = {
        {0, K_RIGHTARROW, "viewsize", 120},   {0, K_ENTER, "viewsize", 120},
        {1, K_RIGHTARROW, "gamma", 0.5f},     {0, K_LEFTARROW, "gamma", 0.55f},
        {1, K_LEFTARROW, "sensitivity", 1},   {3, K_ENTER, "cl_backspeed", 400},
        {1, K_LEFTARROW, "m_pitch", -0.022f}, {2, K_RIGHTARROW, "lookstrafe", 1},
    };
    for (const Step& step : STEPS) {
        Tap(K_DOWNARROW, step.rows_down);
        Tap(step.key);
        EXPECT_NEAR(Cvar_VariableValue(step.variable), step.value, 1e-5) << step.variable;
    }
    // Rows are eight pixels apart from y = 32: 96 is row 8, which a step has switched on, and 112
    // is row 10, which none has touched.
    EXPECT_TRUE(MenuShows(220, 96, "on"));
    EXPECT_TRUE(MenuShows(220, 112, "off"));
    EXPECT_TRUE(ShowsText(Buffer::Layer, 292, 56, "\x83")); // the knob of the screen's size

    // Going down wraps at once; going up visits the empty row first.
    Tap({K_DOWNARROW, K_UPARROW, K_UPARROW, K_ENTER});
    // From the last row, DOWNARROW goes to the first, the first UPARROW to the empty row and the
    // second back to lookstrafe, which ENTER switches off again.
    EXPECT_EQ(Cvar_VariableValue("lookstrafe"), 0);

    // One press to go round to the first row and two more to the one that restores the defaults.
    // The row above it opens the console.
    Tap({K_DOWNARROW, K_DOWNARROW, K_DOWNARROW, K_ENTER});
    EXPECT_EQ(Cvar_VariableValue("viewsize"), 100) << "not reset to the defaults";
    Tap({K_UPARROW, K_ENTER});
    EXPECT_EQ(key_dest, KeyDest::Console);
}

TEST_F(Menus, AThirdKeyReplacesTheOtherTwo)
{
    Boot();
    Execute("menu_keys");
    EXPECT_TRUE(MenuShows(140, 48, "CTRL or MOUSE1"));
    // ENTER starts waiting for a key, and the next key is bound instead of being handled by the
    // menu.
    Tap({K_ENTER, ';'});
    EXPECT_EQ(key_bindings[';'], "+attack");
    EXPECT_EQ(key_bindings[K_MOUSE1], "");

    // The console's key is refused and keeps its binding. ESCAPE ends only the waiting, so the
    // menu stays open.
    Tap({K_ENTER, '`', K_ENTER, K_ESCAPE});
    EXPECT_EQ(key_bindings['`'], "toggleconsole");
    EXPECT_EQ(menu_state, MenuState::Keys);
    Tap(K_DEL);
    EXPECT_TRUE(MenuShows(140, 48, "???"));
}

TEST_F(Menus, SetupAppliesNothingBeforeAccept)
{
    Boot();
    const auto edit = [] {
        Execute("menu_setup");
        // The cursor starts on the accepting row, so this goes round to the host name.
        Tap(K_DOWNARROW);
        // More presses than the name can have characters, which clears it whatever it was.
        Tap(K_BACKSPACE, 20);
        Spell("a name that is too long");
        Tap(K_DOWNARROW);
        // Two characters erased and one added turn "player" into "play!".
        Spell("\x7f\x7f!");
        // The shirt steps left from 0 round to 13 and the trousers go up to 2. The cursor ends on
        // the accepting row without pressing it.
        Tap({K_DOWNARROW, K_LEFTARROW, K_DOWNARROW, K_ENTER, K_ENTER, K_DOWNARROW});
    };
    edit();
    Tap(K_ESCAPE);
    EXPECT_EQ(Cvar_VariableString("_cl_name"), "player");
    // Has to start from the variables again. With the abandoned text still there, the name would
    // end up as "pla!" and not "play!".
    edit();

    // The preview's shirt is now in the last colour, whose row of the palette runs backwards.
    SCR_UpdateScreen();
    const Picture& figure = Draw_CachePic("gfx/menuplyr.lmp");
    // The chosen pixel has to be one of the shirt's, whose colours are 16 to 31, or the next check
    // would say nothing about recolouring.
    ASSERT_EQ(figure.Row(28)[24] / 16, 1);
    // The figure stands at (172, 72), so its pixel (24, 28) is at (196, 100). A colour of 18 would
    // turn into 13 * 16 + 15 - 2 = 221.
    EXPECT_EQ(vid.layerbuffer[100 * 320 + 196], 13 * 16 + 15 - figure.Row(28)[24] % 16);

    Tap(K_ENTER);
    // The host name keeps its first 15 characters, the last of which is a space.
    EXPECT_EQ(hostname.string, "a name that is ");
    EXPECT_EQ(Cvar_VariableString("_cl_name"), "play!");
    EXPECT_EQ(Cvar_VariableValue("_cl_color"), 13 * 16 + 2);
}

TEST_F(Menus, GameOptionsWrapAndStartTheChosenGame)
{
    BootWithBareRoom();
    OpenLanConfig(true);
    Tap(K_UPARROW);
    Tap(K_BACKSPACE, 6);
    // The letter is ignored, and so is the fifth 9, since 99999 is beyond the highest port, 65535.
    Spell("9x9999");
    EXPECT_TRUE(MenuShows(132, 72, "9999"));
    Tap({K_UPARROW, K_ENTER});
    EXPECT_EQ(net_hostport, 9999);

    // The number of players is already at 4, so one more step only brings up the notice, which
    // goes away with time.
    Tap({K_DOWNARROW, K_RIGHTARROW});
    EXPECT_TRUE(MenuShows(64, 146, "  More than 4 players"));
    realtime += 5;
    EXPECT_FALSE(MenuShows(64, 146, "  More than 4 players"));
    // More steps than needed: the number stops at 2, which the started server confirms at the end.
    Tap(K_LEFTARROW, 5);

    // One step to the left on each remaining row. A row at its lowest value has to go round to its
    // highest.
    for (int row = 2; row <= 8; row++)
        Tap({K_DOWNARROW, K_LEFTARROW});
    const std::pair<int, const char*> ROWS[] = {
        {64, "Cooperative"}, {72, "Friendly Fire"},    {80, "Easy difficulty"}, {88, "100 frags"},
        {96, "60 minutes"},  {112, "Proving Grounds"}, {128, "capstan"},
    };
    for (const auto& [y, text] : ROWS)
        EXPECT_TRUE(MenuShows(160, y, text)) << text;

    // Moves the episode from the last round to the first, whose level "start" is the one map in
    // the folder, then passes the level row and goes round to the row that begins the game.
    Tap({K_UPARROW, K_RIGHTARROW, K_DOWNARROW, K_DOWNARROW, K_ENTER});
    EXPECT_TRUE(sv.active);
    EXPECT_EQ(sv.name, "start");
    EXPECT_EQ(svs.maxclients, 2);
}

TEST_F(Menus, SearchListsServersAndComesBackFromAFailedJoin)
{
    Boot();
    OpenLanConfig(false);
    Tap({K_UPARROW, K_ENTER});
    Find({});
    EXPECT_TRUE(ShowsText(Buffer::Layer, 72, 64, "No Vorak servers found"));
    // The notice of an empty search stays for three seconds and then gives way to the screen
    // before.
    realtime += 3.01;
    SCR_UpdateScreen();
    ASSERT_EQ(menu_state, MenuState::LanConfig);

    // The cursor is still on the row that searches, so ENTER alone starts again.
    Tap(K_ENTER);
    Find({{"alpha", "start", "10.0.0.1:1", 1, 4}, {"Zulu", "beacon", "10.0.0.2:1", 0, 0}});
    // The list is sorted by name with capitals first, so the server given second is shown on top.
    EXPECT_TRUE(MenuShows(16, 32, "Zulu            beacon"));
    EXPECT_TRUE(MenuShows(16, 40, "alpha           start            1/ 4"));

    // Tap would also run the command buffer. The press alone leaves waiting what it put there, so
    // the outcome of the join can be set by hand below.
    Key_Event(K_ENTER, true);
    EXPECT_EQ(key_dest, KeyDest::Game);
    EXPECT_TRUE(connect_error_back);
    connect_error_text = "Server is full.";
    Menu_ConnectFailed();
    // Moving and choosing in an empty list must do no harm, and the reason for the failure has to
    // stay on the screen.
    net_hostcache.clear();
    Menu_Keydown(K_DOWNARROW);
    Menu_Keydown(K_ENTER);
    SCR_UpdateScreen();
    EXPECT_TRUE(ShowsText(Buffer::Layer, 16, 152, "Server is full."));
}

// The parameter is a command line option and the number of levels expected in each episode, in
// order.
class Episodes : public Interface,
                 public testing::WithParamInterface<std::pair<const char*, std::vector<size_t>>> {};

TEST_P(Episodes, BelongToTheGameMode)
{
    Boot({GetParam().first});
    std::vector<size_t> sizes;
    for (const Episode& episode : Menu_Episodes())
        sizes.push_back(episode.levels.size());
    EXPECT_EQ(sizes, GetParam().second);
    EXPECT_STREQ(Menu_Episodes()[0].levels[0].map, "start");
}

// The first set of sizes is for a start without a game mode's option. The other two options each
// bring their own episodes.
INSTANTIATE_TEST_SUITE_P(Menus, Episodes,
                         testing::Values(Episodes::ParamType{"-nojoy", {1, 8, 7, 7, 8, 1, 6}},
                                         Episodes::ParamType{"-kavel", {1, 7, 8, 1}},
                                         Episodes::ParamType{"-zintaric", {1, 5, 6, 4, 1, 1}}));

} // namespace
