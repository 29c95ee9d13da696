// The screen's layout, the console, the centre print, the loading plaque and screenshots.
#include "ui/interface.h"

#include "core/clock.h"
#include "core/console.h"
#include "core/filesystem.h"
#include "models/palette.h"
#include "platform/compose.h"
#include "renderer/view.h"
#include "scene/scene.h"
#include "scene/screen_state.h"
#include "ui/console_view.h"
#include "ui/screen.h"

#include <thread>

using testing::HasSubstr;

namespace {

using Screen = Interface;

bool LayerShows(int x, int y, std::string_view text)
{
    return ShowsText(Buffer::Layer, x, y, text);
}

TEST_F(Screen, LayoutFollowsTheViewSize)
{
    Boot();
    Resize(640, 480);
    struct Layout {
        const char* command;
        ViewRect view;
        int bar_rows;
    };
    // The commands build on each other: "sizeup" goes from 100 to 110. 500 is limited to 120,
    // which leaves no bar. 60 less one step is 50, so the view is 320 by 240, centred in the 432
    // rows above the bar: (432 - 240) / 2 = 96. -1 is raised to 30, which gives 192 by 144.
    const Layout LAYOUTS[] = {
        {"viewsize 100", {0, 0, 640, 432}, 48},
        {"sizeup", {0, 0, 640, 456}, 24},
        {"viewsize 500", {0, 0, 640, 480}, 0},
        {"viewsize 60; sizedown", {160, 96, 320, 240}, 48},
        {"viewsize -1", {224, 144, 192, 144}, 48},
    };
    for (const Layout& layout : LAYOUTS) {
        Execute(layout.command);
        SCR_UpdateScreen();
        EXPECT_EQ(scr_viewrect, layout.view) << layout.command;
        EXPECT_EQ(sbar_lines, layout.bar_rows) << layout.command;
    }
    Execute("fov 200");
    SCR_UpdateScreen();
    // The limited values are written back to the variables, not just used for drawing.
    EXPECT_EQ(fov.string, "170");
    EXPECT_EQ(viewsize.string, "30");
}

TEST_F(Screen, WithoutAGamePrintsAndTheLinesEndShowAtOnce)
{
    Boot();
    Execute("toggleconsole; echo older; echo newer");
    // Checked without an update in between, since printing has to draw the screen by itself when
    // no game runs.
    EXPECT_TRUE(LayerShows(8, 168, "older") && LayerShows(8, 176, "newer"));
    Spell(std::string(100, '.') + "end");
    SCR_UpdateScreen();
    // The line is longer than the console is wide, so it is shown from further right and its end
    // stays visible.
    EXPECT_TRUE(LayerShows(8 + 8 * 33, 184, ".end"));
}

TEST_F(Screen, ConsoleSlidesOverTheGameAndLeavesNotifyLines)
{
    BootIntoGame();
    Spell("`");
    Frames(2, 0.1f);
    // The console moves 30 in each frame of 0.1 seconds. Four frames would make 120, but it stops
    // at half the layer's 200.
    EXPECT_NEAR(scr_layer_conheight, 60, 0.01);
    Frames(2, 0.1f);
    EXPECT_EQ(scr_layer_conheight, 100);

    Execute("scr_conspeed -1000");
    Spell("`");
    Frames(1);
    // A negative speed must not move the console, least of all the wrong way.
    EXPECT_EQ(scr_layer_conheight, 100);
    // A speed beyond any number's range closes it within one frame.
    Execute("scr_conspeed " + std::string(60, '9') + "; echo noticed; messagemode");
    Spell("hi");
    Frames(1);
    EXPECT_TRUE(LayerShows(8, 0, "noticed") && LayerShows(8, 8, "say:hi"));
    Frames(1, 3.1f);
    // The printed line has run out after three seconds, and the chat line moves up into its place.
    EXPECT_TRUE(LayerShows(8, 0, "say:hi"));
}

TEST_F(Screen, CenterPrintIsCutTimedAndTypedOut)
{
    BootIntoGame();
    SCR_CenterPrint("one\n" + std::string(40, 'x') + "hidden\nthree");
    Frames(1);
    // Each line is centred by itself: three characters are 24 pixels, and (320 - 24) / 2 is 148. A
    // line is cut after 40 characters, and the next one still starts where it should.
    EXPECT_TRUE(LayerShows(148, 70, "one") && LayerShows(0, 78, std::string(40, 'x')));
    EXPECT_TRUE(LayerShows(140, 86, "three"));
    // Makes 2.1 seconds, just past the time for which the text is shown.
    Frames(21, 0.1f);
    EXPECT_FALSE(LayerShows(148, 70, "one"));

    // Gives the status bar a known face, which the check below looks for.
    cl.stats[STAT_HEALTH] = 100;
    SCR_CenterPrint("tall" + std::string(5000, '\n') + "unseen");
    for (int update = 0; update < 3; update++)
        SCR_UpdateScreen();
    // Text of more than a few lines starts higher up, at 48 instead of 70. Clearing up behind it
    // must stop short of the status bar.
    EXPECT_TRUE(LayerShows(144, 48, "tall"));
    EXPECT_TRUE(ShowsPicture(Buffer::Frame, 112, 176, Draw_PicFromWad("face1"))) << "erased";

    cl.intermission = Intermission::Finale;
    SCR_CenterPrint("ABCDE\nFGHIJ");
    cl.time += 1.01;
    SCR_UpdateScreen();
    // After a good second nine letters are out. The second line already stands where its full five
    // letters will be centred.
    EXPECT_TRUE(LayerShows(140, 78, "FGHI"));
    EXPECT_FALSE(LayerShows(140, 78, "FGHIJ"));
}

TEST_F(Screen, PlaqueHoldsTheScreenForAMinuteAtMost)
{
    BootIntoGame();
    const Picture& plaque = Draw_CachePic("gfx/loading.lmp");
    const auto plaque_shows = [&] {
        SCR_UpdateScreen();
        // Centred in the 152 rows that the status bar leaves of 200.
        return ShowsPicture(Buffer::Layer, (320 - plaque.width) / 2, (152 - plaque.height) / 2,
                            plaque);
    };
    SCR_BeginLoadingPlaque();
    realtime += 59;
    EXPECT_TRUE(plaque_shows());
    // Makes 61 seconds in all, past the limit of 60. The update itself then gives up and prints
    // the message, so it has to run inside OutputOf.
    realtime += 2;
    EXPECT_EQ(OutputOf([&] { EXPECT_FALSE(plaque_shows()); }), "load failed.\n");
}

// The window composes and resizes meanwhile. It must never see the layer cleared and not yet drawn.
TEST_F(Screen, ImmediateUpdatesAreWholeToTheWindow)
{
    Boot();
    std::atomic<int> paints = 0;
    // Needs no atomic, as it is read only after the thread has been joined.
    int torn = 0;
    std::jthread window([&](const std::stop_token& stop) {
        for (; !stop.stop_requested(); paints++, std::this_thread::yield()) {
            VID_RequestSize(Sys_WindowSizes(320 + paints % 3 * 50, 200));
            // Held while reading, so that the buffer and its dimensions belong together and no
            // resize comes in between.
            const std::lock_guard lock(vid_buffermutex);
            // Without a game the console covers the whole layer, so a transparent pixel in the
            // bottom row means that it was cleared and not yet filled.
            torn += vid.layerbuffer[(vid.layerheight - 1) * vid.layerrowbytes] == TRANSPARENT_COLOR;
        }
    });
    // Runs until both sides have had at least 100 turns, so neither can finish before the other
    // has begun.
    for (int print = 0; print < 100 || paints < 100; print++)
        Con_Printf("\r");
    // Assigning an empty thread asks the old one to stop and joins it.
    window = {};
    EXPECT_EQ(torn, 0);
}

TEST_F(Screen, ScreenshotHoldsTheFrameAndTellsOfFailure)
{
    // The first name is taken, so the picture has to go to the next number.
    dir.Write("kx1/vorak00.pcx", "taken");
    Boot();
    Resize(321, 200);
    // 191 is the highest colour that PCX stores as a single byte. From 192 on, a byte would be
    // read as a run length, so such a colour needs a run of one in front: C1 C0.
    std::fill_n(vid.buffer, vid.rowbytes * vid.height, 191);
    vid.buffer[vid.rowbytes] = 192;
    EXPECT_THAT(OutputOf([] { Execute("screenshot"); }), HasSubstr("Wrote vorak01.pcx\n"));

    const std::string file = dir.Read("kx1/vorak01.pcx");
    // The corners are inclusive: 0x140 is 320 and 0xC7 is 199. The bytes of a row, 0x141, are the
    // full 321.
    EXPECT_EQ(file.substr(0, 12), std::string("\x0A\5\1\x08\0\0\0\0\x40\1\xC7\0", 12));
    EXPECT_EQ(file.substr(65, 5), std::string("\1\x41\1\2\0", 5));
    // The rows follow each other without the buffer's padding, or the count of bytes after the 192
    // would not come out.
    EXPECT_TRUE(file.substr(128) == std::string(321, '\xBF') + "\xC1\xC0" +
                                        std::string(321 * 199 - 1, '\xBF') + '\x0C' +
                                        std::string(AsText(host_palette)));

    const auto fails = [] {
        const std::string output = OutputOf([] { Execute("screenshot"); });
        return output.ends_with("SCR_ScreenShot_f: Couldn't create a PCX file\n");
    };
    // Numbers 00 and 01 exist already, so this uses up all hundred names.
    for (int number = 2; number < 100; number++)
        dir.Write(COM_FormatTemp("kx1/vorak%02i.pcx", number), "taken");
    EXPECT_TRUE(fails());
    // Here the names are free again, but the folder does not exist, so it is the writing that
    // fails.
    com_gamedir += "/missing";
    EXPECT_TRUE(fails());
}

} // namespace
