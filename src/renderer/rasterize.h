// Hands each surface's spans to the drawer that suits it.
#pragma once

#include "renderer/edges.h"

#include <span>

// Writes the pixels and depths of all spans that the surfaces hold.
void D_RasterizeSurfaces(std::span<const SpanSurface> surfaces);
