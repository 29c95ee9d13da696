// Drawing a frame, and composing the window's picture from it.
#include "cases.h"
#include "formats/map.h"
#include "models/palette.h"
#include "platform/compose.h"
#include "renderer/view.h"
#include "support/fight.h"

#include <cstring>
#include <fstream>

namespace {

// Times whole frames drawn by the engine, and the step that composes the window's picture from the
// drawn layer. Each case first calls GameAtSizeOf, which brings the shared game to the wanted
// window size. The fight cases then record a demo and time its playback in batches, while the
// composing cases draw nothing more and repeat one step on the same layer. Failed conditions go to
// Require, so a case that measured the wrong thing does not pass as a result.
constexpr int TIMEREFRESH_FRAMES = 128;
constexpr int FIGHT_FRAMES = 512;

// A height of 1080 gives 1080 * 16 / 9 = 1920 for the width. Two frames run after the request,
// before a caller reads the sizes and buffers in vid.
Game& GameAtSizeOf(const benchmark::State& state)
{
    Game& game = TheGame();
    const auto height = static_cast<int>(state.range(0));
    VID_RequestSize(Sys_WindowSizes(height * 16 / 9, height));
    game.Frames(2);
    return game;
}

// Asks for 512 + 64 = 576 frames of fighting. Playback skips 32 and times 512, so 32 are left over
// before the demo would end. The disconnect also closes the recording, which must happen before
// the demo is played.
void RecordFight(Game& game, Vec3 place)
{
    game.drawing = false;
    game.Enter("record fight beacon");
    StartFight(game, place);
    Fight(game, FIGHT_FRAMES + 64);
    StopFight(game);
    game.Type("disconnect");
    game.drawing = true;
}

// Whole frames of a timedemo: messages, the view, the status bar and the sound.
void TimeFight(benchmark::State& state, Vec3 place)
{
    Game& game = GameAtSizeOf(state);
    RecordFight(game, place);
    // Each pass counts as 512 iterations, so the reported time is that of one frame. Starting the
    // demo again is kept out of the timing.
    while (state.KeepRunningBatch(FIGHT_FRAMES)) {
        state.PauseTiming();
        game.Enter("timedemo fight");
        game.Frames(32); // up to where the fight has begun
        state.ResumeTiming();
        game.Frames(FIGHT_FRAMES);
        // A demo that runs out clears cls.timedemo, and the frames after it would have measured an
        // idle client.
        Require(state, cls.timedemo && Game::InGame(), "the demo ended early");
    }
    game.Type("disconnect");
}

// VmHWM is the highest resident size so far, in kB: 204800 gives 200. If the file or the label is
// missing, the reads fail and the result is 0.
double PeakResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string word; status >> word && word != "VmHWM:";) {
    }
    double kilobytes = 0;
    status >> kilobytes;
    return kilobytes / 1024;
}

// The callback sizes the picture once the composer knows the window's sizes. A picture that is
// passed in again keeps its memory. The clobber makes the compiler treat the written pixels as
// used.
void ComposeInto(Bytes& picture, ComposeScratch& scratch)
{
    Sys_ComposePicture(scratch, [&](const WindowSizes& sizes) {
        picture.resize(static_cast<size_t>(sizes.window_height) * sizes.window_rowbytes);
        return picture.data();
    });
    benchmark::ClobberMemory();
}

void TimeComposition(benchmark::State& state)
{
    Bytes picture;
    ComposeScratch scratch;
    for ([[maybe_unused]] const auto step : state)
        ComposeInto(picture, scratch);
}

// Whole rows of layerrowbytes, so padding at the end of a row is filled and counted too.
std::span<uint8_t> Layer()
{
    return {vid.layerbuffer, static_cast<size_t>(vid.layerheight) * vid.layerrowbytes};
}

} // namespace

// Of this whole process, once it has shown each level of the sample game.
void PeakMemory(benchmark::State& state)
{
    const Game& game = GameAtSizeOf(state);
    Bytes picture;
    ComposeScratch scratch;
    for ([[maybe_unused]] const auto step : state) {
        for (const char* level : {"map start", "map stress", "map beacon"}) {
            game.Enter(level);
            game.Frames(16);
            game.Type("timerefresh");
            ComposeInto(picture, scratch);
        }
    }
    state.counters["resident_MB"] = PeakResidentMegabytes();
    game.Type("disconnect");
}

// The view from the middle of a lit room of 512 by 512 by 256, turning.
void BoxRoomFrame(benchmark::State& state)
{
    const Game& game = GameAtSizeOf(state);
    game.dir.Write("bench/maps/box.bsp", BuildMap(formats::BoxRoom()).bsp);
    game.Enter("viewsize 120; map box");
    game.Frames(64);
    r_viewdef.origin = {0, 0, 128};
    // A smaller view would draw fewer pixels and make the time look better than it is.
    if (Require(state, Game::InGame() && scr_viewrect.height == vid.height, "no full view")) {
        // One timerefresh counts as 128 iterations, which again gives the time of one frame.
        while (state.KeepRunningBatch(TIMEREFRESH_FRAMES))
            Cmd_ExecuteString("timerefresh", CommandSource::Console);
    }
    game.Type("viewsize 100; disconnect");
}

void RotundaFightFrame(benchmark::State& state)
{
    TimeFight(state, ROTUNDA);
}

void CavernFightFrame(benchmark::State& state)
{
    TimeFight(state, CAVERN);
}

void ComposeEmptyLayer(benchmark::State& state)
{
    GameAtSizeOf(state);
    // No frame is drawn after this, so the layer stays empty during the timing.
    std::ranges::fill(Layer(), TRANSPARENT_COLOR);
    TimeComposition(state);
}

// Without a level the console covers the whole screen.
void ComposeOpaqueLayer(benchmark::State& state)
{
    GameAtSizeOf(state);
    // Fewer than one byte in a hundred may be transparent: a layer of 1,000,000 bytes passes with
    // 9,999 and fails with 10,000.
    if (Require(state, std::ranges::count(Layer(), TRANSPARENT_COLOR) < std::ssize(Layer()) / 100,
                "the layer is not opaque"))
        TimeComposition(state);
}

// The least that composing could cost.
void CopyFrame(benchmark::State& state)
{
    GameAtSizeOf(state);
    Bytes picture(static_cast<size_t>(vid.height) * vid.rowbytes);
    for ([[maybe_unused]] const auto step : state) {
        std::memcpy(picture.data(), vid.buffer, picture.size());
        benchmark::DoNotOptimize(picture.data());
        benchmark::ClobberMemory();
    }
}
