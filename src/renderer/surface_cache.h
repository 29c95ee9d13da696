// The surface cache: lit copies of the faces' textures, one for each face and mip level in use.
//
// What it returns is valid until the next block is built. Blocks point back into the faces that own
// them, so the cache must be flushed before a map is freed.
#pragma once

#include "models/map.h"

#include <cstddef>

struct Entity;
struct ModelView;

// In bytes: the base size for the frame, or what "-surfcachesize" asks for, but never less than the
// level's largest block needs.
size_t D_SurfaceCacheSize();

// Measures the level's brush models, and grows the cache if it cannot hold their largest block.
// Only between frames, since the blocks in use are lost.
void D_FitSurfaceCacheToLevel();

// Replaces the cache with an empty one of this size, and says so.
void D_SetSurfaceCache(size_t size);

void D_FlushSurfaceCache();

// Starts the watch for a frame that comes round to its own blocks, which sets r_cachethrash.
void D_BeginCacheFrame();

// The frame of a texture that shows now. `entity` is null for the world.
const MapTexture& R_TextureAnimation(const MapTexture& base, const Entity* entity);

// The face's texels, lit: its extents, shifted down by `mip`, wide and high. `view` is of the model
// that holds the face.
const uint8_t* D_BuildCachedSurface(MapSurface& face, const MapTexture& texture, int mip,
                                    const ModelView& view);

// Only the grey light map, for a liquid.
const int32_t* D_BuildListLightmap(MapSurface& face, const MapTexture& texture,
                                   const ModelView& view);
