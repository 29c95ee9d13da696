// The map loader, as the model cache sees it. It owns the arrays that brush models point into.
#pragma once

#include "core/bytes.h"

struct Model;

// Fills `model`, and the records "*1", "*2" and so on for the submodels. Throws BadData.
void Mod_LoadBrushModel(Model& model, ByteSpan file);

void Mod_ReleaseMaps();
