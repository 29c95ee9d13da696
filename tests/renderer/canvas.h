// A blank view with a margin around it, on which one drawer at a time can be tried without a level.
#pragma once

#include "renderer/stage.h"

#include <random>

class Canvas : public Stage {
protected:
    static constexpr uint8_t BLANK = 254;

    void SetUp() override;

    // Blanks the frame and places the camera.
    static void Look(Vec3 origin = {}, Vec3 angles = {});

    // The direction through a point of the screen, scaled to a depth of 1.
    static Vec3 Ray(float x, float y);

    static int DrawnPixels();
    static bool MarginIsBlank();

    Entity& AddModel(const Bytes& file, Vec3 origin = {}, Vec3 angles = {});

    float Random(float least, float most);
    Vec3 RandomVector(float reach);

    // Usually as RandomVector, but now and then with a coordinate that is huge or no number.
    Vec3 HostileVector(float reach);

    // Looks from near the world's origin through a random window and field of view.
    void LookHostile();

    std::mt19937 random{1};
};
