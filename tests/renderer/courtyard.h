// A small level with one of everything that the world renderer draws.
#pragma once

#include "formats/map.h"

constexpr Vec3 COURTYARD_MINS{-384, -384, -96};
constexpr Vec3 COURTYARD_MAXS{768, 384, 256};

constexpr int LAMP_STYLE = 5; // of the light in the hall

// A yard under the sky with a pillar, a ramp, a rock, a fence and three pools: lit water, unlit
// lava, and slime whose texture is no power of two. A passage leads east to a hall. The submodels
// are "*1", a crate, and "*2", an L-shaped beam with a switchable, animated texture.
formats::Map Courtyard();

// Replaces each texture by noise that keeps its size and holes, so that neighbouring texels differ.
formats::Map WithNoise(formats::Map map);
