// Everything that the window thread does, against a live engine thread. The thread sanitizer judges
// the sharing; the assertions show that each kind of it took place.
#include "host/engine.h"
#include "host/input_queue.h"
#include "platform/compose.h"
#include "platform/engine_thread.h"
#include "platform/gamepad.h"
#include "sound/music.h"
#include "sound/output.h"
#include "support/game.h"
#include "system/posix/audio_sink.h"
#include "system/system.h"

#include <algorithm>
#include <thread>

namespace {

// How far the engine has come, as it tells through the command "report".
std::atomic<bool> in_game = false;
// The report command sets in_game before it raises this count, so whoever sees the new count also
// sees the in_game that belongs to it.
std::atomic<int> reports = 0;

// The test's own thread plays the window thread: it paints, refills the sound and queues input
// while the engine runs on its thread. The command and the sink are installed before engine.Start,
// because the engine may use them from then on.
class Window : public testing::Test {
protected:
    void SetUp() override
    {
        LinkSampleGame(dir);
        Cmd_AddCommand("report", [] {
            in_game = cls.signon == SIGNONS;
            ++reports;
        });
        // The buffer size tells effects from music. The bool adds 1 only when some sample is not
        // zero, so silence does not count as sound.
        audio_sink = [this](const AudioFormat& format, std::span<const float> samples) {
            const bool sounding =
                std::ranges::any_of(samples, [](float sample) { return sample != 0; });
            (format.buffer_samples == dma.submission_chunk ? effect_buffers : music_buffers) +=
                sounding;
            return true;
        };
        engine.Start({"vantorel", "-basedir", dir.Path()});
    }

    // The engine has to end before the fixture does, as the sink writes to the fixture's counters.
    void TearDown() override { EXPECT_EQ(engine.Finish(), 0) << sys_error_text; }

    void Paint()
    {
        SNDDMA_Refill();
        CDAudio_Refill();
        if (!host_initialized)
            return;
        // The stick alternates between 20000 and 0, so that every paint hands over a changed
        // state.
        IN_PollGamepad(PadState{.right_x = static_cast<int16_t>(++paints % 2 * 20000)});
        VID_RequestSize(wanted);
        // The callback gets the sizes of the picture at hand, which may still lag behind the
        // wanted ones, and makes the bitmap fit before its address is given out.
        const auto picture = Sys_ComposePicture(scratch, [&](const WindowSizes& sizes) {
            bitmap.resize(size_t(sizes.window_rowbytes) * sizes.window_height);
            return bitmap.data();
        });
        shown = picture.value().sizes;
    }

    [[nodiscard]] bool PaintUntil(const std::function<bool()>& condition)
    {
        for (const double deadline = Sys_Seconds() + 120; !condition(); std::this_thread::yield()) {
            if (Sys_Seconds() > deadline)
                return false;
            Paint();
        }
        return true;
    }

    // Types the line, and paints until the engine is in a game after it.
    [[nodiscard]] bool Play(const std::string& line)
    {
        Sys_QueueTypedLine(line);
        do {
            // The count is read before the command is queued. Read afterwards, it could already
            // include the report, and the wait would go on for another.
            const int before = reports;
            Sys_QueueTypedLine("wait; report");
            if (sys_stop || !PaintUntil([&] { return reports > before || sys_stop; }))
                return false;
        } while (!in_game);
        return true;
    }

    TempDir dir;
    EngineThread engine;
    WindowSizes wanted;
    WindowSizes shown;
    std::vector<uint8_t> bitmap;
    ComposeScratch scratch;
    int paints = 0;
    std::atomic<int> effect_buffers = 0;
    std::atomic<int> music_buffers = 0;
};

TEST_F(Window, PaintsResizesAndRefillsThroughAWholeSession)
{
    // Standing under the open sky, the wind is the only effect. Indoors, only the gun is.
    ASSERT_TRUE(Play("nomonsters 1; map beacon"));
    ASSERT_TRUE(PaintUntil([&] { return music_buffers > 2 && effect_buffers > 8; }));
    ASSERT_TRUE(Play("ambient_level 0; map start"));
    Sys_QueueKeyEvent(K_MOUSE1, true);
    // Counting starts anew, so that the wind heard on the previous map cannot satisfy the check.
    effect_buffers = 0;
    ASSERT_TRUE(PaintUntil([&] { return effect_buffers > 2; }));

    int width = 320;
    for (const char* line :
         {"changelevel beacon", "cd pause; cd resume; cd stop; cd loop 2",
          "stopsound; gamma 0.7; bf", "timerefresh; screenshot", "save s0; load s0"}) {
        // The widths run 333, 346, 359, 372, 385. Each is new, so a picture from an earlier round
        // cannot equal the wanted size.
        wanted = Sys_WindowSizes(width += 13, 240);
        ASSERT_TRUE(Play(line)) << line;
        ASSERT_TRUE(PaintUntil([&] { return shown == wanted; })) << line;
    }

    for (const int key : {int{K_ESCAPE}, int{K_UPARROW}, int{K_ENTER}, int{'y'}}) {
        Sys_QueueKeyEvent(key, true);
        Sys_QueueKeyEvent(key, false);
    }
    // The keys quit through the menu, and painting has to go on until the engine says that it
    // stops.
    ASSERT_TRUE(PaintUntil([] { return sys_stop.load(); }));
    EXPECT_TRUE(dir.Has("kx1/config.cfg"));
}

} // namespace
