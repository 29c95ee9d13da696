// The status bar in the three game modes, and the lists of players, for any state that a server can
// bring about.
#include "ui/interface.h"

#include "core/cvar.h"
#include "renderer/video.h"
#include "scene/scene.h"
#include "scene/screen_state.h"
#include "ui/console_view.h"
#include "ui/scoreboard.h"
#include "ui/screen.h"
#include "ui/status_bar.h"

#include <climits>
#include <random>
#include <tuple>

namespace {

// Boots the interface and gives the client a state that the tests then alter by writing to cl
// directly, as if a server had sent it. A test draws through Redraw or BarShows and looks for
// pictures and text at exact pixels.
class StatusBar : public Interface {
protected:
    void StartAlive(std::vector<std::string> options = {})
    {
        Boot(std::move(options));
        cl.maxclients = 1;
        cl.time = 100;
        cl.stats[STAT_HEALTH] = 100;
    }
};

void Redraw()
{
    // With the count cleared first, sbar_redraws tells about this one draw: the tests read 1 for a
    // bar at rest and 0 while something on it is animated.
    scr_conheight = 0;
    sbar_redraws = 0;
    Sbar_Draw();
}

// Rows are counted from the status bar's top.
bool BarShows(int x, int y, const std::string& lump)
{
    Redraw();
    // Outside deathmatch the bar is centred, so a window 641 wide gives 321 / 2 = 160. A negative
    // y reaches the rows above the bar's own 24.
    const int left = cl.gametype == GAME_DEATHMATCH ? 0 : (vid.width - 320) / 2;
    return ShowsPicture(Buffer::Frame, left + x, vid.height - 24 + y, Draw_PicFromWad(lump));
}

void AddPlayers(const std::vector<int>& frags)
{
    cl.gametype = GAME_DEATHMATCH;
    cl.maxclients = std::ssize(frags);
    cl.scores.resize(frags.size());
    for (size_t slot = 0; slot < frags.size(); slot++) {
        cl.scores[slot].name = std::string(3, 'A' + slot);
        cl.scores[slot].frags = frags[slot];
    }
}

TEST_F(StatusBar, ShowsTheNumbersAndTheBestOfWhatIsHeld)
{
    StartAlive();
    Resize(641, 401);
    // Numbers fill three places, 24 pixels apart, from the right: 5 stands at 72, 1234 loses its
    // leading 1, and the sign of -7 comes just before the 7.
    cl.stats[STAT_ARMOR] = 5;
    cl.stats[STAT_HEALTH] = 1234;
    cl.stats[STAT_AMMO] = -7;
    cl.stats[STAT_NAILS] = 42;
    cl.items = 0x6000 | 0x600 | 1 << 18 | 1 << 31;
    EXPECT_TRUE(BarShows(72, 0, "anum_5"));
    EXPECT_TRUE(BarShows(136, 0, "num_2") && BarShows(184, 0, "num_4"));
    EXPECT_TRUE(BarShows(272, 0, "anum_minus"));
    EXPECT_TRUE(BarShows(0, 0, "sb_armor2"));
    EXPECT_TRUE(BarShows(224, 0, "sb_nails"));
    EXPECT_TRUE(BarShows(208, -16, "sb_key2"));
    EXPECT_TRUE(BarShows(312, -16, "sb_sigil4"));
    // The small digits are characters counted from 0x12, so 0x12 + 4 and 0x12 + 2 read 42.
    EXPECT_TRUE(ShowsText(Buffer::Frame, 160 + 66, 401 - 48, "\x16\x14"));
    EXPECT_EQ(sbar_redraws, 1) << "a bar at rest is drawn once";

    cl.stats[STAT_HEALTH] = 39;
    cl.faceanimtime = cl.time;
    EXPECT_TRUE(BarShows(112, 0, "face_p4"));
    EXPECT_EQ(sbar_redraws, 0);
    cl.items = ITEM_INVULNERABILITY;
    EXPECT_TRUE(BarShows(0, 0, "disc") && BarShows(24, 0, "anum_6") &&
                BarShows(112, 0, "face_invul2"));

    cl.stats[STAT_HEALTH] = 0;
    Redraw();
    EXPECT_TRUE(ShowsText(Buffer::Frame, 160 + 184, 401 - 20, "Time :  1:40"));
}

TEST_F(StatusBar, ANewWeaponFlashesForASecond)
{
    StartAlive();
    cl.items = cl.stats[STAT_ACTIVEWEAPON] = 2;
    // Ten steps a second run through five pictures: 0.35 is step 3, the fourth picture, and 0.55
    // is step 5, which wraps round to the first. A pickup time still ahead of the clock also shows
    // the first. The ages lie in the middle of a step, so rounding cannot tip them into the next.
    for (const auto& [age, look] :
         {std::pair{0.35, "inva4"}, {0.55, "inva1"}, {-0.35, "inva1"}, {1.05, "inv2"}}) {
        cl.item_gettime[1] = cl.time - age;
        EXPECT_TRUE(BarShows(24, -16, std::string(look) + "_sshotgun")) << age;
        EXPECT_EQ(sbar_redraws == 0, age < 1);
    }
}

TEST_F(StatusBar, ZintaricSharesASlotAndMovesTheKeys)
{
    StartAlive({"-zintaric"});
    cl.items = 1 << 16 | 1 << 23 | 1 << 18 | 1 << 25;
    EXPECT_TRUE(BarShows(96, -16, "inv_prox"));
    EXPECT_TRUE(BarShows(176, -16, "inv_laser"));
    EXPECT_TRUE(BarShows(304, -16, "sb_eshld"));
    EXPECT_TRUE(BarShows(209, 12, "sb_key2") && !BarShows(208, -16, "sb_key2"));
    // Bits 4 and 16 share the slot at 4 * 24 = 96, so holding both needs a joint picture, and
    // having one of them in hand needs another.
    cl.items |= 1 << 4;
    EXPECT_TRUE(BarShows(96, -16, "inv_prox_gren"));
    cl.stats[STAT_ACTIVEWEAPON] = 1 << 4;
    EXPECT_TRUE(BarShows(96, -16, "inv2_gren_prox"));
}

TEST_F(StatusBar, KavelHasItsOwnBitsAndATeamBadge)
{
    StartAlive({"-kavel"});
    // Bit 25 is armour here but drew sb_eshld under -zintaric, so the item bits have a meaning
    // only together with the game's option.
    cl.items = 1 << 25 | 1 << 27 | 1 << 30;
    cl.stats[STAT_ACTIVEWEAPON] = 4096 << 3;
    EXPECT_TRUE(BarShows(0, 0, "sb_armor3"));
    EXPECT_TRUE(BarShows(224, 0, "r_ammomulti"));
    EXPECT_TRUE(BarShows(120, -16, "r_multirock"));
    EXPECT_TRUE(BarShows(304, -16, "r_agrav1"));

    AddPlayers({0, 0});
    // Entities count the players from 1, so this is slot 1, whose colours are set next.
    cl.viewentity = 2;
    cl.scores[1].colors = 0x4B;
    Cvar_Set("teamplay", "4");
    Redraw();
    // The badge splits 0x4B into 4 above and 0xB below, and each half picks entry 8 of its 16
    // palette colours: 4 * 16 + 8 = 0x48 and 11 * 16 + 8 = 0xB8. Rows 11 and 12 are where the two
    // halves meet.
    EXPECT_EQ(vid.buffer[(176 + 11) * 320 + 113], 0x48);
    EXPECT_EQ(vid.buffer[(176 + 12) * 320 + 113], 0xB8);
}

TEST_F(StatusBar, ListsRankByFragsAndFollowTheViewer)
{
    StartAlive();
    Resize(640, 400);
    // By frags the order is B C D E F G H I J A K L. The short list steps by 8 from H at row 352,
    // which puts the viewer, AAA, at 376 and KKK at 384. LLL would come at 392 and is left out.
    AddPlayers({1, 9, 9, 8, 7, 6, 5, 4, 3, 2, 0, -1});
    cl.viewentity = 1; // tenth
    Redraw();
    EXPECT_TRUE(ShowsText(Buffer::Frame, 372, 352, "HHH"));
    EXPECT_TRUE(ShowsText(Buffer::Frame, 372, 384, "KKK"));
    EXPECT_FALSE(ShowsText(Buffer::Frame, 372, 392, "LLL"));
    EXPECT_TRUE(ShowsText(Buffer::Frame, 324, 376, "\x10  1\x11"));
    EXPECT_TRUE(ShowsText(Buffer::Frame, 260, 352, "  8"));

    Execute("+showscores");
    Redraw();
    // Players with equal frags keep the order of their slots.
    EXPECT_TRUE(ShowsText(Buffer::Layer, 88, 40, "  9    BBB"));
    EXPECT_TRUE(ShowsText(Buffer::Layer, 88, 50, "  9    CCC"));
}

TEST_F(StatusBar, TheTallyStandsInTheMiddleOfAnyWindow)
{
    StartAlive();
    // This is 2:05, and the tens of the seconds must be drawn even though they are 0.
    cl.completed_time = 125;
    cl.stats[STAT_SECRETS] = 2;
    cl.stats[STAT_TOTALSECRETS] = 17;
    for (const auto& [width, height, left] : {std::tuple{1920, 1080, 18}, {640, 480, 0}}) {
        Resize(width, height);
        Sbar_IntermissionOverlay();
        EXPECT_TRUE(ShowsPicture(Buffer::Layer, left + 64, 24, Draw_CachePic("gfx/complete.lmp")))
            << width;
        EXPECT_TRUE(ShowsPicture(Buffer::Layer, left + 208, 64, Draw_PicFromWad("num_2")));
        EXPECT_TRUE(ShowsPicture(Buffer::Layer, left + 246, 64, Draw_PicFromWad("num_0")));
        EXPECT_TRUE(ShowsPicture(Buffer::Layer, left + 266, 64, Draw_PicFromWad("num_5")));
        EXPECT_TRUE(ShowsPicture(Buffer::Layer, left + 208, 104, Draw_PicFromWad("num_2")));
        EXPECT_TRUE(ShowsPicture(Buffer::Layer, left + 232, 104, Draw_PicFromWad("num_slash")));
        EXPECT_TRUE(ShowsPicture(Buffer::Layer, left + 264, 104, Draw_PicFromWad("num_1")));
    }
}

// WithParamInterface adds only GetParam, because StatusBar already brings in the test class
// itself.
class AnyStatusBar : public StatusBar,
                     public testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(AnyStatusBar, SurvivesWhateverTheServerSays)
{
    StartAlive(GetParam());
    AddPlayers(std::vector<int>(MAX_SCOREBOARD));
    cl.levelname = cl.scores[3].name = std::string(2000, 'W');
    Cvar_Set("teamplay", "5");

    // The default seed gives the same sequence in each run, so a failing round can be repeated.
    std::mt19937 random;
    const auto number = [&] {
        const int values[] = {INT_MIN, -1000, -1,   0,       1,
                              17,      99,    4096, INT_MAX, static_cast<int>(random())};
        return values[random() % std::size(values)];
    };
    // Converting an infinity, NaN or 1e30 to int is undefined in C++, so the drawing code has to
    // bound the time before it splits it into digits.
    const double TIMES[] = {-0.35, 0.2, 61, 1e30, -1e30, INFINITY, NAN};
    for (const auto& [width, height] : {std::pair{320, 200}, {321, 203}, {513, 777}, {1001, 200}}) {
        for (const char* size : {"30", "110", "120"}) {
            Cvar_Set("viewsize", size);
            Resize(width, height);
            for (int round = 0; round < 20; round++) {
                std::generate(cl.stats.begin(), cl.stats.end(), number);
                cl.items = random();
                cl.time = TIMES[random() % std::size(TIMES)];
                cl.completed_time = number();
                cl.viewentity = number();
                cl.gametype = random() % 2;
                cl.scores[round % MAX_SCOREBOARD].frags = number();
                cl.scores[round % MAX_SCOREBOARD].colors = random() % 256;
                // Scores changed in earlier rounds stay in place, so later rounds draw a growing
                // mixture of odd values.
                ASSERT_EQ(FatalErrorOf(Redraw), "");
                ASSERT_EQ(FatalErrorOf(Sbar_IntermissionOverlay), "");
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(StatusBar, AnyStatusBar,
                         testing::Values(std::vector<std::string>{},
                                         std::vector<std::string>{"-kavel"},
                                         std::vector<std::string>{"-zintaric"},
                                         std::vector<std::string>{"-kavel", "-zintaric"}));

} // namespace
