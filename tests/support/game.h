// The whole engine inside the test's process, on a copy of the sample game. The test stands in for
// the engine loop and the player. Programs that include this link the host.
#pragma once

#include "core/arguments.h"
#include "core/command.h"
#include "host/host.h"
#include "renderer/render.h"
#include "renderer/video.h"
#include "scene/scene.h"
#include "sound/output.h"
#include "support/support.h"
#include "ui/keys.h"
#include "ui/screen.h"

#include <gmock/gmock.h>

#include <filesystem>

// Lets a scratch base directory play the sample game.
inline void LinkSampleGame(const TempDir& dir)
{
    for (const char* name : {"/kx1/pak0.pak", "/kx1/music"})
        std::filesystem::create_symlink(BUILD_DIR + std::string(name), dir.Path() + name);
}

struct Game {
    static constexpr float FRAME_SECONDS = 1.0f / 64;

    // Starts the host and runs its start-up scripts. Once for each test.
    void Boot(std::vector<std::string> options = {}, const WindowSizes& sizes = {})
    {
        LinkSampleGame(dir);
        options.insert(options.begin(), {"vantorel", "-basedir", dir.Path(), "-simsound"});
        COM_InitArgv(std::move(options));
        VID_RequestSize(sizes);
        Host_Init();
        Frames(2);
        ASSERT_EQ(sys_error_text, "");
    }

    void Frames(int count, float seconds = FRAME_SECONDS) const
    {
        for (int frame = 0; frame < count; ++frame) {
            R_GrowSurfaceCache();
            if (!Host_Frame(seconds))
                continue;
            if (drawing)
                SCR_UpdateScreen();
            Host_FrameEnd();
            if (listening) {
                const int played = dma.channels * static_cast<int>(seconds * float(dma.speed));
                dma.samplepos = (dma.samplepos + played) % dma.samples;
            }
        }
    }

    // Runs frames until the condition holds, for at most so many seconds of the game's time.
    [[nodiscard]] bool PlayUntil(const std::function<bool()>& condition, float seconds = 10) const
    {
        for (; seconds > 0 && !condition(); seconds -= FRAME_SECONDS)
            Frames(1);
        return condition();
    }

    static bool InGame()
    {
        return cls.state == ConnectionState::Connected && cls.signon == SIGNONS;
    }

    // Runs console lines in a frame of their own, and returns what that frame prints.
    std::string Type(const std::string& lines) const
    {
        Cbuf_AddText(lines + "\n");
        return OutputOf([this] { Frames(1); });
    }

    // Runs a line such as "map start", and the signon that follows it.
    void Enter(const std::string& line) const
    {
        const std::string output = Type(line);
        ASSERT_TRUE(PlayUntil(InGame)) << output;
    }

    void Hold(int key, int frames) const
    {
        Key_Event(key, true);
        Frames(frames);
        Key_Event(key, false);
    }

    void Press(std::initializer_list<int> keys) const
    {
        for (const int key : keys)
            Hold(key, 1);
    }

    TempDir dir;
    bool listening = false; // whether the simulated sound device plays what has been mixed
    bool drawing = true;    // long runs that do not look at the screen are much faster without
};

class GameTest : public testing::Test, protected Game {
protected:
    void TearDown() override { EXPECT_EQ(sys_error_text, ""); }
};
