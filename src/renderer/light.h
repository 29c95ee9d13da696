// The light that changes while a level runs, and the light that falls on a model.
#pragma once

#include "models/model.h"

#include <array>

constexpr int NORMAL_BRIGHTNESS = 256;

// The brightness of each style this frame. A face may name any byte; those that the server cannot
// set stay dark.
inline std::array<int, 256> r_lightstylevalues{};

void R_StepLightStyles();

constexpr size_t LIGHTS_PER_WORD = 32; // of a face's lightbits

struct ModelView;

// Stamps the faces of the view's model that a burning dynamic light may reach with `frame` and the
// light's bit.
void R_FlagSurfacesForLights(const ModelView& view, int frame);

// Red, green and blue, each on the scale of R_LightLevelAtPoint.
using LightColor = std::array<int, 3>;

// The light of the floor below a point, 255 being a full sample at normal brightness. Never less
// than r_viewdef.ambientlight.
int R_LightLevelAtPoint(Vec3 point);
LightColor R_ColoredLightAtPoint(Vec3 point);
