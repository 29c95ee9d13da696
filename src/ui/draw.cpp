// The 2D primitives. Each is written once, for a canvas that is either of the two video buffers.
#include "ui/draw.h"

#include "core/clock.h"
#include "core/error.h"
#include "core/math.h"
#include "core/version.h"
#include "models/palette.h"
#include "models/wad.h"
#include "renderer/video.h"
#include "sound/sound.h"
#include "ui/disc.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

constexpr int SHEET_GLYPHS = 16; // across and down
constexpr int SHEET_SIZE = SHEET_GLYPHS * GLYPH_SIZE;
constexpr int FRACTION_BITS = 16;

const uint8_t* draw_charsheet = nullptr; // the index 0 is transparent
Picture draw_tilepic;

struct Canvas {
    uint8_t* pixels;
    int width;
    int height;
    int rowbytes;

    uint8_t* Row(int y) const { return pixels + y * rowbytes; }
};

Canvas Frame()
{
    return {vid.buffer, vid.width, vid.height, vid.rowbytes};
}

Canvas Layer()
{
    return {vid.layerbuffer, vid.layerwidth, vid.layerheight, vid.layerrowbytes};
}

// The part of a run of pixels that lies within 0 to `limit`.
struct Visible {
    Visible(int64_t start, int64_t length, int limit)
        : begin(std::clamp<int64_t>(start, 0, limit)),
          end(std::clamp<int64_t>(start + length, begin, limit))
    {
    }
    int begin;
    int end;
};

const uint8_t* GlyphRow(int num, int row)
{
    const int glyph = num & 255;
    return draw_charsheet + (glyph / SHEET_GLYPHS * GLYPH_SIZE + row) * SHEET_SIZE +
           glyph % SHEET_GLYPHS * GLYPH_SIZE;
}

void DrawGlyph(Canvas canvas, int64_t left, int top, int num)
{
    const Visible rows(top, GLYPH_SIZE, canvas.height);
    const Visible columns(left, GLYPH_SIZE, canvas.width);
    for (int y = rows.begin; y < rows.end; y++) {
        const uint8_t* source = GlyphRow(num, y - top);
        uint8_t* row = canvas.Row(y);
        for (int x = columns.begin; x < columns.end; x++) {
            if (source[x - left] != 0)
                row[x] = source[x - left];
        }
    }
}

void DrawText(Canvas canvas, int64_t x, int y, std::string_view text)
{
    for (const char character : text) {
        DrawGlyph(canvas, x, y, character);
        x += GLYPH_SIZE;
    }
}

void Fill(Canvas canvas, int left, int top, int width, int height, int color)
{
    const Visible rows(top, height, canvas.height);
    const Visible columns(left, width, canvas.width);
    for (int y = rows.begin; y < rows.end; y++)
        std::memset(canvas.Row(y) + columns.begin, color, columns.end - columns.begin);
}

template <typename Recolor = std::identity>
void DrawPicture(const char* caller, Canvas canvas, int left, int top, Picture picture,
                 Recolor recolor = {})
{
    if (left < 0 || top < 0 || picture.width > canvas.width - left ||
        picture.height > canvas.height - top)
        Sys_Error("%s: bad coordinates", caller);

    for (int y = 0; y < picture.height; y++) {
        const uint8_t* source = picture.Row(y);
        uint8_t* row = canvas.Row(top + y) + left;
        for (int x = 0; x < picture.width; x++)
            row[x] = source[x] == TRANSPARENT_COLOR ? row[x] : recolor(source[x]);
    }
}

// The version text is laid out for a console picture of this size, and grows with a larger one.
constexpr int CONBACK_WIDTH = 320;
constexpr int CONBACK_HEIGHT = 200;

void Draw_CharToConback(Canvas conback, int64_t left, int top, int num)
{
    constexpr int COLOR_OFFSET = 96;
    const int64_t xstep = (CONBACK_WIDTH << FRACTION_BITS) / conback.width;
    const int64_t ystep = (CONBACK_HEIGHT << FRACTION_BITS) / conback.height;
    const Visible rows(top, int64_t{GLYPH_SIZE} * conback.height / CONBACK_HEIGHT, conback.height);
    const Visible columns(left, int64_t{GLYPH_SIZE} * conback.width / CONBACK_WIDTH, conback.width);
    for (int y = rows.begin; y < rows.end; y++) {
        const uint8_t* source = GlyphRow(num, (y - top) * ystep >> FRACTION_BITS);
        for (int x = columns.begin; x < columns.end; x++) {
            if (const uint8_t color = source[(x - left) * xstep >> FRACTION_BITS])
                conback.Row(y)[x] = color + COLOR_OFFSET;
        }
    }
}

// The picture's pixels with the version text in the bottom right corner.
Bytes StampVersion(const Picture& picture)
{
    constexpr int RIGHT_MARGIN = 11;
    constexpr int ABOVE_BOTTOM = 14;
    const std::string text = sys_version_text.empty()
                                 ? COM_FormatTemp("(WinVorak) %4.2f", ENGINE_VERSION)
                                 : sys_version_text;
    const int64_t xscale = picture.width / CONBACK_WIDTH;
    const int top = picture.height - ABOVE_BOTTOM * (picture.height / CONBACK_HEIGHT);
    int64_t left = picture.width - (RIGHT_MARGIN + GLYPH_SIZE * std::ssize(text)) * xscale;

    Bytes pixels(picture.Row(0), picture.Row(picture.height));
    for (const char character : text) {
        Draw_CharToConback({pixels.data(), picture.width, picture.height, picture.width}, left, top,
                           character);
        left += GLYPH_SIZE * xscale;
    }
    return pixels;
}

} // namespace

void Draw_Init()
{
    const ByteSpan sheet = W_GetLumpinfo("conchars");
    if (std::ssize(sheet) < SHEET_SIZE * SHEET_SIZE)
        Sys_Error("Draw_Init: conchars is not %i by %i", SHEET_SIZE, SHEET_SIZE);
    draw_charsheet = sheet.data();

    const Picture disc = Draw_PicFromWad("disc");
    if (disc.width != DISC_SIZE || disc.height != DISC_SIZE)
        Sys_Error("Draw_Init: disc is not %i by %i", DISC_SIZE, DISC_SIZE);
    draw_discpic = disc;

    draw_tilepic = Draw_PicFromWad("backtile");
}

int Draw_Blink(Glyph glyph)
{
    constexpr int CHANGES_PER_SECOND = 4;
    return glyph + (ToInt(realtime * CHANGES_PER_SECOND) & 1);
}

void Draw_Character(int x, int y, int num)
{
    DrawGlyph(Frame(), x, y, num);
}

void Draw_CharacterOnConsole(int x, int y, int num)
{
    DrawGlyph(Layer(), x, y, num);
}

void Draw_String(int x, int y, std::string_view text)
{
    DrawText(Frame(), x, y, text);
}

void Draw_StringOnConsole(int x, int y, std::string_view text)
{
    DrawText(Layer(), x, y, text);
}

void Draw_Fill(int x, int y, int width, int height, int color)
{
    Fill(Frame(), x, y, width, height, color);
}

void Draw_FillOnConsole(int x, int y, int width, int height, int color)
{
    Fill(Layer(), x, y, width, height, color);
}

void Draw_TransPic(int x, int y, const Picture& picture)
{
    DrawPicture(__func__, Frame(), x, y, picture);
}

void Draw_TransPicOnConsole(int x, int y, const Picture& picture)
{
    DrawPicture(__func__, Layer(), x, y, picture);
}

void Draw_TransPicTranslateOnConsole(int x, int y, const Picture& picture,
                                     const Translation& translation)
{
    DrawPicture(__func__, Layer(), x, y, picture,
                [&](uint8_t index) { return translation[index]; });
}

void Draw_ConsoleBackground(int lines)
{
    static const Picture conback = Draw_CachePic("gfx/conback.lmp");
    static const Bytes stamped = StampVersion(conback);

    const Canvas layer = Layer();
    const int64_t step = (int64_t{conback.width} << FRACTION_BITS) / layer.width;
    for (int y = 0; y < lines; y++) {
        const int64_t source_y =
            int64_t{conback.height} * (layer.height + y - lines) / layer.height;
        const uint8_t* source = &stamped[source_y * conback.width];
        uint8_t* row = layer.Row(y);
        for (int x = 0; x < layer.width; x++)
            row[x] = source[x * step >> FRACTION_BITS];
    }
}

void Draw_TileClear(int y, int width, int height)
{
    const Canvas frame = Frame();
    const Picture tile = draw_tilepic;
    const Visible rows(y, height, frame.height);
    for (int row = rows.begin; row < rows.end; row++) {
        const uint8_t* source = tile.Row(row % tile.height);
        for (int x = 0; x < width; x += tile.width)
            std::memcpy(frame.Row(row) + x, source, std::min(tile.width, width - x));
    }
}

void Draw_FadeScreen()
{
    S_ExtraUpdate();
    const Canvas frame = Frame();
    for (int y = 0; y < frame.height; y++) {
        const int kept_column = y % 2 * 2;
        uint8_t* row = frame.Row(y);
        for (int x = 0; x < frame.width; x++)
            row[x] = (x & 3) == kept_column ? row[x] : 0;
    }
    S_ExtraUpdate();
}
