// A level on the screen without a client: loads a built map, places the camera and draws frames.
#pragma once

#include "formats/map.h"
#include "models/model.h"
#include "renderer/depths.h"
#include "renderer/target.h"
#include "renderer/video.h"
#include "renderer/view.h"
#include "scene/scene.h"
#include "support/support.h"

#include <gmock/gmock.h>

// What the background and the sky box leave in the depth buffer.
constexpr int16_t FARTHEST_ENTRY = -29492;

enum class Lighting { Grey, Colored };

class Stage : public testing::Test {
protected:
    // Starts the renderer with the project's palette, at 320 by 200 and with no status bar.
    void SetUp() override;

    void LoadLevel(const formats::Map& map, Lighting lighting = Lighting::Grey);
    void LoadLevel(const formats::MapFiles& files, Lighting lighting = Lighting::Grey);

    // Lists an entity for every later frame of the level.
    static Entity& AddEntity(const std::string& model, Vec3 origin = {}, Vec3 angles = {});

    static void Resize(int width, int height);

    // Lays the screen out and draws one view, as the screen update does.
    static void Draw(Vec3 origin, Vec3 angles = {});

    static uint8_t Pixel(int x, int y) { return vid.buffer[y * vid.rowbytes + x]; }
    static int16_t Depth(int x, int y)
    {
        D_NeedDepths(x, y, x + 1, y + 1);
        return *D_DepthAt(x, y);
    }
    static Bytes Frame(); // without the rows' padding

    // Compares the frame's hash. One that differs is saved as <name>.ppm in the build folder: look
    // at it before you accept its hash.
    static void ExpectFrame(const std::string& name, uint64_t hash);

    TempDir dir;
};
