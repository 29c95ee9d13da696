// Reads a map's textures, repairs those that are cut short, and links their animations.
#include "models/texture.h"

#include "core/console.h"
#include "core/error.h"
#include "models/palette.h"

#include <algorithm>

namespace {

using Textures = std::vector<std::unique_ptr<MapTexture>>;

// Reads the lump in two passes. The first takes each slot through ReadTexture, which checks the
// size, charges it to a budget that all slots share, and then reads the mip offsets and the
// pixels. The second joins the frames of animations, and has to wait for the first because a frame
// may lie in a later slot. The links are plain pointers to textures owned by the vector's
// unique_ptrs, so they survive a move of the vector but not the removal of a texture.
constexpr int NAME_LENGTH = 16;
// The name, width, height and four mip offsets: 16 + 4 + 4 + 4 * 4. The file counts its mip
// offsets from the start of this header.
constexpr int HEADER_SIZE = 40;
constexpr int SIZE_STEP = 16;
constexpr int32_t EMPTY_SLOT = -1;
constexpr int MAX_TEXTURES = 32768;

// Textures may share pixels or lack them, so the lump's size alone does not bound theirs.
constexpr int64_t MAX_UNSTORED_PIXELS = 64 << 20;

constexpr int MAX_ANIMATION_FRAMES = 10;
constexpr int TENTHS_PER_FRAME = 2;

int LevelSize(const MapTexture& texture, int level)
{
    return (texture.width >> level) * (texture.height >> level);
}

// Where a level starts when they follow each other; for MIP_LEVELS, where the last one ends.
int PackedOffset(const MapTexture& texture, int level)
{
    // For 64 by 64 the levels start at 0, 4096, 5120 and 5376, and the last ends at 5440. Even the
    // largest texture ends at 356515840, which fits an int.
    int offset = 0;
    for (int i = 0; i < level; i++)
        offset += LevelSize(texture, i);
    return offset;
}

// Fills each level with four squares, 0xFF where x and y fall in the same half and 0 elsewhere.
// Each offset is noted before its level is appended, so the levels are packed: 256 + 64 + 16 + 4 =
// 340 pixels.
MapTexture MakeCheckerTexture()
{
    MapTexture texture{.width = SIZE_STEP, .height = SIZE_STEP};
    for (int level = 0; level < MIP_LEVELS; level++) {
        texture.mipoffsets[level] = texture.pixels.size();
        const int size = SIZE_STEP >> level;
        for (int y = 0; y < size; y++) {
            for (int x = 0; x < size; x++)
                texture.pixels.push_back((x < size / 2) == (y < size / 2) ? 0xFF : 0);
        }
    }
    return texture;
}

// Holes do not darken the average, and a glowing texel is kept so that it shows from afar.
uint8_t AverageBlock(const uint8_t* corner, int size, int row_length)
{
    Rgb sum;
    int count = 0;
    for (int y = 0; y < size; y++) {
        for (const uint8_t texel : std::span(corner + y * row_length, size)) {
            if (texel == TRANSPARENT_COLOR)
                continue;
            // The first such texel in row order decides the whole block, whatever has been summed
            // before it.
            if (texel >= LIT_COLORS)
                return texel;
            const Rgb color = PaletteColor(texel);
            sum = {sum.red + color.red, sum.green + color.green, sum.blue + color.blue};
            count++;
        }
    }
    // Only a block made wholly of holes gets here with a count of 0, which must not reach the
    // divisions below.
    if (count == 0)
        return TRANSPARENT_COLOR;

    // Entry 0 counts as black whatever it holds, and keeps all that is no nearer to another.
    const Rgb average{sum.red / count, sum.green / count, sum.blue / count};
    const int from_black = SquaredDistance(average, {});
    if (from_black == 0)
        return 0;
    const int nearest = NearestPaletteIndex(average);
    return SquaredDistance(average, PaletteColor(nearest)) < from_black ? nearest : 0;
}

// Past the stored pixels all blocks are alike, and a small file can declare millions of them.
void AverageLevel(MapTexture& texture, int level, size_t stored)
{
    // Blocks are cut from level 0 each time, not from the level before: 2, 4 or 8 texels a side
    // for levels 1 to 3. As both dimensions are multiples of 16, no block crosses an edge and the
    // blocks exactly fill the level.
    const int size = 1 << level;
    uint8_t* out = texture.pixels.data() + PackedOffset(texture, level);
    uint8_t* const end = out + LevelSize(texture, level);
    for (int y = 0; y < texture.height; y += size) {
        for (int x = 0; x < texture.width; x += size) {
            const size_t corner = y * texture.width + x;
            const uint8_t average = AverageBlock(&texture.pixels[corner], size, texture.width);
            // A block's corner is its first texel in memory, and later blocks have later corners.
            // Once a corner is past the stored bytes, this block and the rest hold only the zeros
            // that ReadPixels added, so one average serves for them all.
            if (corner >= stored) {
                std::fill(out, end, average);
                return;
            }
            *out++ = average;
        }
    }
}

void Mod_BuildPaletteMips(MapTexture& texture, size_t stored)
{
    for (int level = 1; level < MIP_LEVELS; level++)
        AverageLevel(texture, level, stored);
}

void ReadMipOffsets(MapTexture& texture, ByteReader& reader)
{
    for (int level = 0; level < MIP_LEVELS; level++) {
        // A map that was saved without its pixels has offsets of 0.
        const int64_t stored = reader.Read<uint32_t>();
        // For 64 by 64, stored offsets of 40, 4136, 5160 and 5416 become 0, 4096, 5120 and 5376.
        // In 64 bits a stored value below 40 turns negative and is refused instead of wrapping
        // round.
        const int64_t offset = stored == 0 ? PackedOffset(texture, level) : stored - HEADER_SIZE;
        Require(offset >= 0 &&
                    offset + LevelSize(texture, level) <= PackedOffset(texture, MIP_LEVELS),
                "a mip level lies outside its texture");
        texture.mipoffsets[level] = offset;
    }
}

void ReadPixels(MapTexture& texture, ByteReader& reader)
{
    const int64_t size = PackedOffset(texture, MIP_LEVELS);
    const ByteSpan stored = reader.Take(std::min(size, reader.Remaining()));
    texture.pixels.assign(stored.begin(), stored.end());
    // Adds zeros for what the lump lacks, so that the offsets accepted by ReadMipOffsets stay
    // inside the pixels.
    texture.pixels.resize(size);

    const bool cut_short = std::ssize(stored) < size;
    if (cut_short)
        Con_Printf("Mod_LoadTextures: %s extends past the end of the lump\n", texture.name.c_str());
    // Averaging needs at least one stored texel to start from and a palette to look colours up in.
    if ((cut_short || texture.name.starts_with('{')) && !stored.empty() && !host_palette.empty())
        Mod_BuildPaletteMips(texture, stored.size());
}

// Null for a texture without area, which nothing could be drawn from.
std::unique_ptr<MapTexture> ReadTexture(ByteReader& reader, int64_t& pixel_budget)
{
    auto texture = std::make_unique<MapTexture>();
    texture->name = reader.ReadName(NAME_LENGTH);
    const auto width = reader.Read<uint32_t>();
    const auto height = reader.Read<uint32_t>();
    // Multiples of 16 keep every level whole: 16 shrinks to 8, 4 and 2.
    if (width % SIZE_STEP != 0 || height % SIZE_STEP != 0)
        Sys_Error("Texture %s is not 16 aligned", texture->name.c_str());
    if (width == 0 || height == 0)
        return nullptr;

    // Compared while still unsigned, so that a huge value cannot turn negative in the int fields.
    // PackedOffset relies on this limit to stay within an int.
    Require(width <= MAX_TEXTURE_SIZE && height <= MAX_TEXTURE_SIZE, "a texture is too large");
    texture->width = width;
    texture->height = height;
    // Charged before any pixels are allocated. Slots that point at the same bytes each pay in
    // full, so a small lump cannot ask for endless memory.
    pixel_budget -= PackedOffset(*texture, MIP_LEVELS);
    Require(pixel_budget >= 0, "the textures are far larger than their lump");

    ReadMipOffsets(*texture, reader);
    ReadPixels(*texture, reader);
    return texture;
}

// An animated texture is named "+", a frame mark and the name that its frames share.
bool IsAnimated(const std::unique_ptr<MapTexture>& texture)
{
    return texture && texture->name.starts_with('+');
}

// "+0lamp" and "+alamp" both give "lamp". The minimum matters for a name of just "+", where
// substr(2) would throw.
std::string_view SharedName(const MapTexture& texture)
{
    return std::string_view(texture.name).substr(std::min<size_t>(2, texture.name.size()));
}

// One loop of frames, placed by number in any order. The count is the highest number plus one, so
// a gap shows as a null below it, and a second texture with the same number takes the place of the
// first.
struct FrameCycle {
    std::array<MapTexture*, MAX_ANIMATION_FRAMES> frames{};
    int count = 0;

    void Place(int number, MapTexture& texture)
    {
        frames[number] = &texture;
        count = std::max(count, number + 1);
    }

    // With three frames animtotal is 6, frame 1 shows from 2 until before 4, and frame 2 leads
    // back to frame 0. An empty cycle links nothing. The other cycle's frame 0 may be null here,
    // which is found when that cycle is linked in its turn.
    void Link(const FrameCycle& other, const std::string& name) const
    {
        for (int i = 0; i < count; i++) {
            if (!frames[i])
                Sys_Error("Missing frame %i of %s", i, name.c_str());
            frames[i]->animtotal = count * TENTHS_PER_FRAME;
            frames[i]->animmin = i * TENTHS_PER_FRAME;
            frames[i]->animmax = (i + 1) * TENTHS_PER_FRAME;
            frames[i]->animnext = frames[(i + 1) % count];
            if (other.count > 0)
                frames[i]->alternateanim = other.frames[0];
        }
    }
};

// Links the first of the textures with the later ones that share its name.
void LinkAnimation(std::span<const std::unique_ptr<MapTexture>> textures)
{
    // Mod_LoadTextures starts the span at an animated texture, so the front is not null.
    const MapTexture& first = *textures.front();
    FrameCycle main;
    FrameCycle alternate;
    for (const auto& texture : textures) {
        if (!IsAnimated(texture) || SharedName(*texture) != SharedName(first))
            continue;
        // For a name of just "+" this reads the string's closing zero, which the last branch
        // refuses.
        const char mark = texture->name[1];
        if (mark >= '0' && mark <= '9')
            main.Place(mark - '0', *texture);
        else if (mark >= 'A' && mark <= 'J')
            alternate.Place(mark - 'A', *texture);
        else if (mark >= 'a' && mark <= 'j')
            alternate.Place(mark - 'a', *texture);
        else
            Sys_Error("Bad animating texture %s", first.name.c_str());
    }
    main.Link(alternate, first.name);
    alternate.Link(main, first.name);
}

} // namespace

const MapTexture r_checkertexture = MakeCheckerTexture();

Textures Mod_LoadTextures(ByteSpan lump)
{
    if (lump.empty())
        return {};

    ByteReader reader(lump);
    const auto count = reader.Read<int32_t>();
    Require(count <= MAX_TEXTURES, "it has too many textures");

    Textures textures;
    int64_t pixel_budget = std::ssize(lump) + MAX_UNSTORED_PIXELS;
    for (const int32_t offset : reader.ReadArray<int32_t>(count)) {
        if (offset != EMPTY_SLOT)
            reader.Seek(offset);
        textures.push_back(offset == EMPTY_SLOT ? nullptr : ReadTexture(reader, pixel_budget));
    }

    // A texture whose animnext is set was already linked from an earlier slot. Even a lone frame
    // gets one, since it points to itself.
    for (size_t i = 0; i < textures.size(); i++) {
        if (IsAnimated(textures[i]) && !textures[i]->animnext)
            LinkAnimation(std::span(textures).subspan(i));
    }
    return textures;
}
