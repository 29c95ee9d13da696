// The cache is a ring of blocks that tile its memory. A new block is carved out where the last one
// ended, and whatever was there is taken from its face. Nothing is ever freed otherwise.
#include "renderer/surface_cache.h"

#include "core/arguments.h"
#include "core/console.h"
#include "renderer/frame.h"
#include "renderer/light.h"
#include "renderer/render.h"
#include "renderer/spans.h"
#include "renderer/surface_blocks.h"
#include "renderer/surface_light.h"
#include "renderer/video.h"
#include "renderer/view.h"
#include "scene/scene.h"

#include <algorithm>
#include <cinttypes>
#include <new>

// The head of a block; its pixels follow.
struct SurfaceCacheBlock {
    int64_t size = 0;                    // head included
    SurfaceCacheBlock** owner = nullptr; // the face's pointer to it; null while it is free

    // What it was built from.
    const MapTexture* texture = nullptr;
    std::array<int, MAX_SURFACE_STYLES> stylevalues{};
    int frame = 0;
    int ambient = 0;
    bool dynamic = false;
    SampleRect dynamic_samples;

    uint8_t* Data() { return reinterpret_cast<uint8_t*>(this + 1); }
};

namespace {

constexpr int64_t KILOBYTE = 1024;
constexpr int64_t MIN_CACHE_SIZE = 600 * KILOBYTE;
constexpr int64_t MAX_CACHE_SIZE = KILOBYTE * KILOBYTE * KILOBYTE;
constexpr int64_t MIN_CACHE_PIXELS = int64_t{320} * 200; // the frame that the least size is for
constexpr int64_t CACHE_BYTES_PER_PIXEL = 3;

constexpr int64_t BLOCK_ALIGNMENT = alignof(SurfaceCacheBlock);
constexpr int64_t MAX_EXCESS = 256; // anything more that is left over becomes a free block

// The cache grows for a level's faces up to this block, and no further: only a damaged or hostile
// map has a face that needs more, and drawing it stays fatal.
constexpr int64_t MAX_LEVEL_BLOCK = 64 * KILOBYTE * KILOBYTE;

// Ends the memory. It is also the readable byte after the last texel of a block at the very end,
// which the span drawer reads with that texel.
constexpr std::array<uint8_t, 4> GUARD = {0, 1, 2, 3};

constexpr int ANIMATION_STEPS_PER_SECOND = 10;
constexpr int MAX_ANIMATION_FRAMES = 100;

// Places in the cache are counted in bytes from its start.
std::vector<uint8_t> vid_surfacecache;
int64_t d_cachesize = 0; // without the guard
int64_t d_cacherover = 0;
int64_t d_cachestartrover = 0; // when the frame began
bool d_cachewrapped = false;   // in this frame
int64_t d_levelcachesize = 0;  // what the largest block of the level needs, guard included

// The light of the face being built. The coloured block drawer loads three channels as four
// entries, so the buffer reaches LIGHT_BUFFER_PADDING past every face's light.
std::vector<int32_t> light_buffer;

SurfaceCacheBlock& BlockAt(int64_t place)
{
    return *std::launder(reinterpret_cast<SurfaceCacheBlock*>(&vid_surfacecache[place]));
}

SurfaceCacheBlock& MakeFreeBlock(int64_t place, int64_t size)
{
    return *new (&vid_surfacecache[place]) SurfaceCacheBlock{size};
}

// Returns where the next block begins.
int64_t Evict(int64_t place)
{
    const SurfaceCacheBlock& block = BlockAt(place);
    if (block.owner)
        *block.owner = nullptr;
    return place + block.size;
}

void CheckGuard()
{
    if (!std::equal(GUARD.begin(), GUARD.end(), vid_surfacecache.begin() + d_cachesize))
        Sys_Error("D_CheckCacheGuard: failed");
}

// Of a block with `size` bytes of pixels, head included.
int64_t BlockTotal(int64_t size)
{
    return (size + int64_t{sizeof(SurfaceCacheBlock)} + BLOCK_ALIGNMENT - 1) & -BLOCK_ALIGNMENT;
}

// The bytes of pixels in the largest block that a face can ask for: its texels at mip level 0, or a
// liquid's light map. Sky has none.
int64_t LargestBlockOf(const MapSurface& face)
{
    if (face.flags & (SURFACE_SKY | SURFACE_SKYBOX))
        return 0;
    if (face.flags & SURFACE_TURBULENT) {
        const int64_t samples = int64_t{face.SamplesAlong(0)} * face.SamplesAlong(1);
        return face.samples ? samples * int64_t{sizeof(int32_t)} : 0;
    }
    return int64_t{face.extents[0]} * face.extents[1];
}

// `width` and `size` are in bytes.
SurfaceCacheBlock& D_SCAlloc(int64_t width, int64_t size)
{
    if (width > MAX_SOURCE_SIZE)
        Sys_Error("D_SCAlloc: bad cache width %" PRId64 "\n", width);
    if (size <= 0)
        Sys_Error("D_SCAlloc: bad cache size %" PRId64 "\n", size);
    const int64_t total = BlockTotal(size);
    if (total > d_cachesize)
        Sys_Error("D_SCAlloc: %" PRId64 " > cache size", total);

    const bool wraps = d_cacherover > d_cachesize - total;
    const int64_t start = wraps ? 0 : d_cacherover;
    int64_t end = start;
    while (end - start < total)
        end = Evict(end);
    if (const int64_t excess = end - start - total; excess > MAX_EXCESS) {
        end -= excess;
        MakeFreeBlock(end, excess);
    }
    d_cacherover = end;

    if (d_cachewrapped && (wraps || d_cacherover >= d_cachestartrover))
        r_cachethrash = true;
    d_cachewrapped |= wraps;

    CheckGuard();
    return MakeFreeBlock(start, end - start);
}

std::array<int, MAX_SURFACE_STYLES> StyleValuesOf(const MapSurface& face)
{
    std::array<int, MAX_SURFACE_STYLES> values{};
    for (int slot = 0; slot < MAX_SURFACE_STYLES; slot++)
        values[slot] = r_lightstylevalues[face.styles[slot]];
    return values;
}

// Returns the pixels of the face's block for a mip level, after build(pixels, stale samples) if
// need be. That returns the samples which dynamic lights reach now, and has to renew those as well.
template <typename Build>
uint8_t* FreshBlock(MapSurface& face, const MapTexture& texture, int mip, int64_t width,
                    int64_t height, Build build)
{
    SurfaceCacheBlock*& block = face.cache[mip];
    const std::array<int, MAX_SURFACE_STYLES> stylevalues = StyleValuesOf(face);
    const bool dynamic = face.lightframe == r_framenumber;

    if (!block) {
        block = &D_SCAlloc(width, width * height);
        block->owner = &block;
    } else if (block->texture == &texture && block->stylevalues == stylevalues &&
               block->ambient == r_viewdef.ambientbase &&
               (dynamic ? block->dynamic && block->frame == r_framenumber : !block->dynamic)) {
        return block->Data();
    }
    const bool same_base = block->texture == &texture && block->stylevalues == stylevalues &&
                           block->ambient == r_viewdef.ambientbase;
    block->dynamic_samples = build(block->Data(), same_base ? block->dynamic_samples : ALL_SAMPLES);
    block->texture = &texture;
    block->stylevalues = stylevalues;
    block->frame = r_framenumber;
    block->ambient = r_viewdef.ambientbase;
    block->dynamic = dynamic;
    r_cachebuilds++;
    return block->Data();
}

size_t SampleCount(const MapSurface& face)
{
    return static_cast<size_t>(face.SamplesAlong(0)) * face.SamplesAlong(1);
}

std::span<int32_t> LightBuffer(size_t size)
{
    light_buffer.resize(std::max(light_buffer.size(), size + LIGHT_BUFFER_PADDING));
    return {light_buffer.data(), size};
}

} // namespace

size_t D_SurfaceCacheSize()
{
    const int64_t pixels = int64_t{vid.width} * vid.height;
    int64_t size = MIN_CACHE_SIZE + (pixels - MIN_CACHE_PIXELS) * CACHE_BYTES_PER_PIXEL;
    if (const std::string* kilobytes = COM_ParmValue("-surfcachesize"))
        size = COM_ParseInt(*kilobytes) * KILOBYTE;
    return std::clamp(std::max(size, d_levelcachesize), MIN_CACHE_SIZE, MAX_CACHE_SIZE);
}

void D_FitSurfaceCacheToLevel()
{
    int64_t largest = 0;
    const auto measure = [&](const BrushModelData& model) {
        for (const MapSurface& face : model.surfaces) {
            const int64_t size = LargestBlockOf(face);
            if (size > 0 && BlockTotal(size) <= MAX_LEVEL_BLOCK)
                largest = std::max(largest, BlockTotal(size));
        }
    };
    measure(*cl.worldmodel);
    for (const Model* model : cl.model_precache) { // the submodels share the world's faces
        if (model && model->surfaces.data() != cl.worldmodel->surfaces.data())
            measure(*model);
    }
    const std::lock_guard lock(vid_buffermutex); // a resize reads the size too
    d_levelcachesize = largest > 0 ? largest + std::ssize(GUARD) : 0;
    if (std::ssize(vid_surfacecache) < d_levelcachesize)
        D_SetSurfaceCache(D_SurfaceCacheSize());
}

void D_SetSurfaceCache(size_t size)
{
    D_FlushSurfaceCache();
    vid_surfacecache = std::vector<uint8_t>(size);
    d_cachesize = static_cast<int64_t>(size - GUARD.size());
    std::copy(GUARD.begin(), GUARD.end(), vid_surfacecache.begin() + d_cachesize);
    MakeFreeBlock(0, d_cachesize);
    r_cachethrash = false;

    // A redraw from here could find the screen laid out for another size.
    Con_SafePrintf("%ik surface cache\n", static_cast<int>(size / KILOBYTE));
}

void D_FlushSurfaceCache()
{
    if (vid_surfacecache.empty())
        return;
    for (int64_t place = 0; place < d_cachesize;)
        place = Evict(place);
    MakeFreeBlock(0, d_cachesize);
    d_cacherover = 0;
}

void R_GrowSurfaceCache()
{
    if (!r_cachethrash)
        return;
    const std::lock_guard lock(vid_buffermutex);
    const size_t size = vid_surfacecache.size() + D_SurfaceCacheSize();
    if (size <= MAX_CACHE_SIZE)
        D_SetSurfaceCache(size);
}

void D_BeginCacheFrame()
{
    r_cachethrash = false;
    d_cachewrapped = false;
    d_cachestartrover = d_cacherover;
}

const MapTexture& R_TextureAnimation(const MapTexture& base, const Entity* entity)
{
    const bool switched = entity && entity->frame != 0 && base.alternateanim;
    const MapTexture* texture = switched ? base.alternateanim : &base;
    if (texture->animtotal == 0)
        return *texture;

    // Unsigned, so that a clock before 0 still lands in the cycle.
    const auto ticks = static_cast<uint32_t>(ToInt(cl.time * ANIMATION_STEPS_PER_SECOND));
    const auto phase = static_cast<int>(ticks % texture->animtotal);
    for (int steps = 1; phase < texture->animmin || phase >= texture->animmax; steps++) {
        texture = texture->animnext;
        if (!texture)
            Sys_Error("R_TextureAnimation: broken cycle");
        if (steps > MAX_ANIMATION_FRAMES)
            Sys_Error("R_TextureAnimation: infinite cycle");
    }
    return *texture;
}

const uint8_t* D_BuildCachedSurface(MapSurface& face, const MapTexture& texture, int mip,
                                    const ModelView& view)
{
    const auto build = [&](uint8_t* pixels, SampleRect stale) {
        const std::span<int32_t> light =
            LightBuffer(SampleCount(face) * (face.rgbsamples ? COLOR_CHANNELS : 1));
        const SampleRect dynamic =
            (face.rgbsamples ? R_BuildLightMapColored : R_BuildLightMap)(face, light, view);
        R_DrawSurfaceBlocks({face, texture, light.data(), pixels, stale | dynamic}, mip);
        return dynamic;
    };
    return FreshBlock(face, texture, mip, face.extents[0] >> mip, face.extents[1] >> mip, build);
}

const int32_t* D_BuildListLightmap(MapSurface& face, const MapTexture& texture,
                                   const ModelView& view)
{
    const auto build = [&](uint8_t* data, SampleRect /*stale*/) {
        return R_BuildLightMap(face, {reinterpret_cast<int32_t*>(data), SampleCount(face)}, view);
    };
    const int64_t width = face.SamplesAlong(0) * int64_t{sizeof(int32_t)};
    return reinterpret_cast<int32_t*>(
        FreshBlock(face, texture, 0, width, face.SamplesAlong(1), build));
}
