// The start of each frame: the camera, the leaf it stands in, the light and the draw target.
#pragma once

#include "models/map.h"

struct FrameSetup {
    const MapLeaf& eyeleaf;
    bool underwater; // drawn into the warp buffer, to be waved into the frame at the end
};

FrameSetup R_SetupFrame();

// The leaf of the last frame's eye; null before a level's first frame.
const MapLeaf* R_EyeLeaf();

// For a new level, or before its models are released.
void R_ForgetEyeLeaf();
