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

// Null until Draw_Init has run, so no glyph can be drawn before that. It points into the lump
// itself, not at a copy.
const uint8_t* draw_charsheet = nullptr; // the index 0 is transparent
Picture draw_tilepic;

// A view of one video buffer, which it does not own. Frame() and Layer() fill it from `vid` at
// each call, so a canvas must not be kept once the buffers change.
struct Canvas {
    uint8_t* pixels;
    int width;
    int height;
    int rowbytes;

    // Rows lie `rowbytes` apart, which need not equal `width`, so pixels are reached through their
    // row.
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
    // `end` is clamped against `begin`, which must therefore be declared first. A run wholly
    // outside, or of negative length, comes out empty. With a limit of 320, a start of -3 and a
    // length of 8 give 0 to 5, while a start of 330 gives 320 to 320. The sum is taken in 64 bits,
    // so that a far start cannot overflow.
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
    // A plain char may be negative, and the mask brings it back to 0 to 255. Glyph 65 then lies in
    // row 4 and column 1 of the sheet, so its pixels start 32 rows down and 8 across.
    const int glyph = num & 255;
    return draw_charsheet + (glyph / SHEET_GLYPHS * GLYPH_SIZE + row) * SHEET_SIZE +
           glyph % SHEET_GLYPHS * GLYPH_SIZE;
}

void DrawGlyph(Canvas canvas, int64_t left, int top, int num)
{
    const Visible rows(top, GLYPH_SIZE, canvas.height);
    const Visible columns(left, GLYPH_SIZE, canvas.width);
    // The loops run over canvas pixels, and subtracting `top` and `left` gives the place in the
    // glyph even when its corner is off the canvas: with `left` at -3, canvas column 0 shows glyph
    // column 3.
    for (int y = rows.begin; y < rows.end; y++) {
        const uint8_t* source = GlyphRow(num, y - top);
        uint8_t* row = canvas.Row(y);
        for (int x = columns.begin; x < columns.end; x++) {
            if (source[x - left] != 0)
                row[x] = source[x - left];
        }
    }
}

// Each byte takes one cell on the same row, a line break included, so callers split lines
// themselves. `x` is 64 bits wide because it goes on growing past the right edge, where the glyphs
// are clipped away.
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
    // Pictures are not clipped, so this check is all that keeps the loops below inside the buffer.
    // Subtracting from the canvas's size, once `left` and `top` are known not to be negative,
    // avoids a sum that could overflow.
    if (left < 0 || top < 0 || picture.width > canvas.width - left ||
        picture.height > canvas.height - top)
        Sys_Error("%s: bad coordinates", caller);

    // Transparency is judged by the picture's own index, before `recolor`. An index that is
    // recoloured to TRANSPARENT_COLOR is still written.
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
    // Source pixels per picture pixel, in 16.16. A picture 640 wide gives half a pixel, so a glyph
    // covers 16 columns and each of its own shows twice. The division rounds down, which keeps the
    // index below GLYPH_SIZE at the glyph's last column.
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

// A rectangle of pixels, to the right and bottom edges but not including them.
struct PixelArea {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct StampedPicture {
    Bytes pixels;
    PixelArea changed; // the picture's own pixels that the stamp changed
};

// The picture's pixels with the version text in the bottom right corner.
StampedPicture StampVersion(const Picture& picture)
{
    constexpr int RIGHT_MARGIN = 11;
    constexpr int ABOVE_BOTTOM = 14;
    const std::string text = sys_version_text.empty()
                                 ? COM_FormatTemp("(WinVorak) %4.2f", ENGINE_VERSION)
                                 : sys_version_text;
    // Laid out at the scale that the glyphs are drawn at, so that in a picture of any size they
    // neither run into each other nor off its edge.
    const auto across = [&](int64_t length) { return length * picture.width / CONBACK_WIDTH; };
    const auto down = [&](int64_t length) { return length * picture.height / CONBACK_HEIGHT; };
    // In a picture 640 wide, ten characters and the margin take across(91) = 182 columns, so the
    // text starts at column 458.
    const int64_t left = picture.width - across(RIGHT_MARGIN + GLYPH_SIZE * std::ssize(text));
    const int top = static_cast<int>(picture.height - down(ABOVE_BOTTOM));

    StampedPicture stamped{Bytes(picture.Row(0), picture.Row(picture.height)), {}};
    // Each place is scaled from the start of the text, so rounding does not add up. At a width of
    // 500 the glyphs start 0, 12, 25 and 37 columns along.
    for (int64_t place = 0; place < std::ssize(text); place++) {
        Draw_CharToConback({stamped.pixels.data(), picture.width, picture.height, picture.width},
                           left + across(GLYPH_SIZE * place), top, text[place]);
    }

    // Starts inside out, so that the first changed pixel sets all four edges. If nothing changed
    // it stays that way, and loops from `left` to `right` do nothing. A stamped pixel that happens
    // to match the picture does not count as changed.
    PixelArea& area = stamped.changed = {picture.width, picture.height, 0, 0};
    for (int y = 0; y < picture.height; y++) {
        for (int x = 0; x < picture.width; x++) {
            if (stamped.pixels[y * picture.width + x] != picture.Row(y)[x])
                area = {std::min(area.left, x), std::min(area.top, y), std::max(area.right, x + 1),
                        std::max(area.bottom, y + 1)};
        }
    }
    return stamped;
}

// The console's picture as it is, and with the version text.
struct ConsolePictures {
    Picture plain;
    StampedPicture stamped;
};

const ConsolePictures& ConsolePicture()
{
    // Loaded and stamped at the first call, then kept for the whole run, so a later change to
    // `sys_version_text` does not show.
    static const ConsolePictures pictures = [] {
        const Picture plain = Draw_CachePic("gfx/conback.lmp");
        return ConsolePictures{plain, StampVersion(plain)};
    }();
    return pictures;
}

// The first of the layer's indices below `count` whose source index is `wanted` or more, else
// `count`. The source never decreases along the layer.
template <typename Source>
int FirstShowing(int count, int wanted, Source source)
{
    // This serves for an exclusive right or bottom edge too. With each source column shown twice,
    // an area from 5 to 7 becomes 10 to 14 on the layer.
    int index = 0;
    while (index < count && source(index) < wanted)
        index++;
    return index;
}

// How the console's picture lies on the layer: stretched over its whole width and height, with the
// console showing the lower part in its top `lines` rows.
class ConbackStretch {
public:
    ConbackStretch(const Picture& picture, Canvas layer, int lines)
        : picture_height_(picture.height), layer_(layer), lines_(lines),
          step_((int64_t{picture.width} << FRACTION_BITS) / layer.width)
    {
    }

    // Row lines - 1 shows the picture's last row, or close to it when the picture is the taller.
    // With both heights at 200 and `lines` at 100, rows 0 to 99 show 100 to 199. `lines` must not
    // exceed the layer's height, or the first rows would come out negative.
    int SourceRow(int y) const
    {
        return static_cast<int>(int64_t{picture_height_} * (layer_.height + y - lines_) /
                                layer_.height);
    }

    int SourceColumn(int x) const { return static_cast<int>(x * step_ >> FRACTION_BITS); }

    // The layer's pixels that show an area of the picture's.
    PixelArea OnLayer(const PixelArea& in_picture) const
    {
        const auto column = [this](int x) { return SourceColumn(x); };
        const auto row = [this](int y) { return SourceRow(y); };
        // Rows are searched only up to `lines_`, so the part of an area that is still above the
        // screen is cut off.
        return {FirstShowing(layer_.width, in_picture.left, column),
                FirstShowing(lines_, in_picture.top, row),
                FirstShowing(layer_.width, in_picture.right, column),
                FirstShowing(lines_, in_picture.bottom, row)};
    }

private:
    int picture_height_;
    Canvas layer_;
    int lines_;
    int64_t step_; // picture columns per layer column, in 16.16
};

} // namespace

void Draw_Init()
{
    const ByteSpan sheet = W_GetLumpinfo("conchars");
    if (std::ssize(sheet) < SHEET_SIZE * SHEET_SIZE)
        Sys_Error("Draw_Init: conchars is not %i by %i", SHEET_SIZE, SHEET_SIZE);
    draw_charsheet = sheet.data();

    const Picture disc = Draw_PicFromWad("disc");
    // Draw_BeginDisc hands these pixels to the window as a square of DISC_SIZE, so another size
    // would be misread.
    if (disc.width != DISC_SIZE || disc.height != DISC_SIZE)
        Sys_Error("Draw_Init: disc is not %i by %i", DISC_SIZE, DISC_SIZE);
    draw_discpic = disc;

    draw_tilepic = Draw_PicFromWad("backtile");
}

int Draw_Blink(Glyph glyph)
{
    // The low bit flips every quarter of a second: at a realtime of 1.3 the product is 5.2, which
    // is odd once whole, and the second glyph shows.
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

void Draw_ConsoleBackground(int lines, bool with_version)
{
    const Picture& plain = ConsolePicture().plain;
    const StampedPicture& stamped = ConsolePicture().stamped;
    const Canvas layer = Layer();
    const ConbackStretch stretch(plain, layer, lines);
    const uint8_t* pixels = with_version ? stamped.pixels.data() : plain.pixels;
    // Nothing is clipped here, so the caller keeps `lines` within the layer's height.
    for (int y = 0; y < lines; y++) {
        const uint8_t* source = &pixels[int64_t{stretch.SourceRow(y)} * plain.width];
        uint8_t* row = layer.Row(y);
        for (int x = 0; x < layer.width; x++)
            row[x] = source[stretch.SourceColumn(x)];
    }
}

void Draw_VersionTextOnConsole(int lines)
{
    const Picture& plain = ConsolePicture().plain;
    const StampedPicture& stamped = ConsolePicture().stamped;
    const Canvas layer = Layer();
    // `lines` must be the figure that the background was drawn with, or the pixels are compared
    // with the wrong rows.
    const ConbackStretch stretch(plain, layer, lines);
    const PixelArea on_layer = stretch.OnLayer(stamped.changed);
    // Visits the text's area on the layer, with the index of the picture pixel that each shows,
    // and stops as soon as `visit` returns false.
    const auto each_pixel = [&](auto visit) {
        for (int y = on_layer.top; y < on_layer.bottom; y++) {
            const int64_t row = int64_t{stretch.SourceRow(y)} * plain.width;
            for (int x = on_layer.left; x < on_layer.right; x++) {
                if (!visit(layer.Row(y)[x], row + stretch.SourceColumn(x)))
                    return false;
            }
        }
        return true;
    };
    // The whole area is checked before anything is written, since stamping along the way could
    // leave half a text. Something drawn over it in the very same colours goes unnoticed.
    const bool untouched =
        each_pixel([&](uint8_t shown, int64_t source) { return shown == plain.pixels[source]; });
    if (untouched) {
        each_pixel([&](uint8_t& shown, int64_t source) {
            shown = stamped.pixels[source];
            return true;
        });
    }
}

void Draw_TileClear(int y, int width, int height)
{
    const Canvas frame = Frame();
    const Picture tile = draw_tilepic;
    // Only the rows are clipped, so callers may pass too great a height, or a negative one, but
    // `width` must fit the frame.
    const Visible rows(y, height, frame.height);
    for (int row = rows.begin; row < rows.end; row++) {
        // Taken from the frame's row and not from `y`, so that areas cleared separately join
        // without a seam.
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
        // Even rows keep columns 0, 4, 8 and so on, odd rows 2, 6, 10, which staggers the pixels
        // that are left.
        const int kept_column = y % 2 * 2;
        uint8_t* row = frame.Row(y);
        for (int x = 0; x < frame.width; x++)
            row[x] = (x & 3) == kept_column ? row[x] : 0;
    }
    S_ExtraUpdate();
}
