// Draws the entities that have an alias model, after the world and against its depth.
#pragma once

#include "core/math.h"
#include "renderer/light.h"

struct Entity;

enum class AliasVisibility {
    Hidden,
    Clipped, // may cross the view's sides or the near plane
    Inside,
    Distant, // inside, and so small that its triangles are plotted point by point
    Weapon,  // never tested: clipped, and three times as near in the depth buffer
};

// Ambient light falls on every vertex, and shade on those that face against `direction`.
template <typename Level>
struct AliasLight {
    Level ambient{};
    Level shade{};
    Vec3 direction{-1, 0, 0};
};

using AliasLighting = AliasLight<int>;               // through the entity's colour map
using AliasColoredLighting = AliasLight<LightColor>; // through r_table24to8

// Alias models drawn in this frame. The frame's set-up resets it.
inline int r_aliasdrawcount = 0;

AliasVisibility R_AliasTestBoundingBox(const Entity& entity);

void R_AliasDrawModel(const Entity& entity, AliasVisibility visibility, const AliasLighting& light);
void R_AliasColoredDrawModel(const Entity& entity, AliasVisibility visibility,
                             const AliasColoredLighting& light);
