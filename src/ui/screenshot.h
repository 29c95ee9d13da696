// Screenshots of the 3D frame, without the 2D layer.
#pragma once

// Writes the first of vorak00.pcx to vorak99.pcx that does not exist yet.
void SCR_ScreenShot_f();
