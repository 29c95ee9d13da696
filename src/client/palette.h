// The colours that the window shows: the base palette under the screen's tints and the gamma curve.
#pragma once

#include "core/cvar.h"

#include <array>
#include <cstdint>

// 0xAARRGGBB, opaque but for entry 255. Guarded by vid_buffermutex.
inline std::array<uint32_t, 256> display_palette{};

extern Cvar v_gamma; // "gamma"

// Registers "v_cshift", "bf" and "gamma".
void V_InitPalette();

// Tints the screen for a hit of the given strength, redder the less of it the armor took.
void V_FlashDamage(float strength, int armor, int blood);

// The last step of every screen update: fades the flashes, and follows any change.
void V_RebuildPalette();
