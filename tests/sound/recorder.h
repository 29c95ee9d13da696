// Runs the sound system on a simulated clock and keeps what its devices are given to play.
#pragma once

#include "support/support.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

class SoundTest : public testing::Test {
protected:
    void Start(std::vector<std::string> options = {});

    // Frames of the host, with the listener at the origin and facing along x.
    void Run(double seconds);
    static std::string Type(std::string_view line);

    // Runs a shell command in the game folder.
    void Shell(const std::string& command) const;

    TempDir dir;
    bool device_works = true;
    std::vector<float> left; // of the effects device
    std::vector<float> right;
    std::vector<float> music; // its first channel
};

// From the first sample that is not silent to the last.
std::span<const float> Sounding(std::span<const float> samples);

float Peak(std::span<const float> samples);
float Frequency(std::span<const float> samples, int rate);

// The largest step between neighbours: a gap or a seam in a tone shows as a click.
float LargestStep(std::span<const float> samples);
