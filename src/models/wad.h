// The archive gfx.wad, which holds the small pictures of the console, screen and status bar.
#pragma once

#include "core/bytes.h"

#include <atomic>
#include <string_view>

// Tells the window that the engine stopped because there is no game data at all.
inline std::atomic<bool> w_gamedatamissing = false;

void W_LoadWadFile();

// A lump's bytes, valid for the whole run; what they hold is unchecked. Case is ignored, and so is
// all of the name after 16 characters. A missing lump is fatal.
ByteSpan W_GetLumpinfo(std::string_view name);
