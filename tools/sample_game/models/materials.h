// What the game's figures and things are made of.
#pragma once

#include "sample_game/models/mesh.h"

namespace sample::models {

// Pairs a palette ramp or glow with a base brightness and, for some, a finish. A material that
// names no finish takes the default, Metal, and so gets the edges and glint of metal when it is
// painted.
constexpr Material BRASS{formats::Ramp::Brass, 0.68f};
constexpr Material RIVETED_BRASS{formats::Ramp::Brass, 0.6f, Finish::Riveted};
constexpr Material VENTED_BRASS{formats::Ramp::Brass, 0.62f, Finish::Vented};
constexpr Material COPPER{formats::Ramp::Clay, 0.62f};
constexpr Material VERDIGRIS{formats::Ramp::Teal, 0.62f};
constexpr Material RED_ENAMEL{formats::Ramp::Coral, 0.58f};
constexpr Material WHITE_ENAMEL{formats::Ramp::Grey, 0.88f};
constexpr Material STEEL{formats::Ramp::Slate, 0.7f};
// Differs from STEEL in brightness alone: 0.36 against 0.7 on the same ramp.
constexpr Material IRON{formats::Ramp::Slate, 0.36f};
constexpr Material RUBBER{formats::Ramp::Slate, 0.32f, Finish::Ribbed};
constexpr Material LEATHER{formats::Ramp::Clay, 0.38f, Finish::Cloth};
constexpr Material WOOD{formats::Ramp::Clay, 0.45f, Finish::Wood};
constexpr Material ROCK{formats::Ramp::Slate, 0.45f, Finish::Stone};

// These shine in the dark.
constexpr Material ARC_LIGHT{formats::Glow::Cyan, 0.6f};
// A glow's finish has no effect: Color returns before it works out a pattern or glint.
constexpr Material FIRE_LIGHT{formats::Glow::Fire, 0.55f};
constexpr Material RED_LIGHT{formats::Glow::Red, 0.5f};
constexpr Material GREEN_LIGHT{formats::Glow::Green, 0.45f};
constexpr Material VIOLET_LIGHT{formats::Glow::Violet, 0.5f};

} // namespace sample::models
