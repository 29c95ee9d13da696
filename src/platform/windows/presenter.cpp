// The GDI calls of a paint.
#include "platform/windows/presenter.h"

#include "platform/compose.h"

namespace {

// BITMAPINFO declares room for a single colour, but an 8-bit bitmap has 256. The colours must
// follow the header directly, since the whole is passed as a BITMAPINFO.
struct PalettedBitmapInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
};

} // namespace

Presenter::~Presenter()
{
    if (bitmap_)
        DeleteObject(bitmap_);
}

uint8_t* Presenter::BitmapFor(const WindowSizes& sizes)
{
    // A null bitmap also means that the last creation failed, so the next paint tries again even
    // at the same size.
    if (!bitmap_ || sizes != sizes_) {
        if (bitmap_)
            DeleteObject(bitmap_);
        const PalettedBitmapInfo info{.header = {
                                          .biSize = sizeof(BITMAPINFOHEADER),
                                          .biWidth = sizes.window_width,
                                          .biHeight = -sizes.window_height, // top row first
                                          .biPlanes = 1,
                                          .biBitCount = 8,
                                          .biCompression = BI_RGB,
                                      }};
        // `bits_` points into memory that belongs to the bitmap, and is valid only until that
        // bitmap is deleted.
        bitmap_ = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&info),
                                   DIB_RGB_COLORS, &bits_, nullptr, 0);
        sizes_ = sizes;
    }
    GdiFlush(); // the last paint's copy may still be reading the bits
    return bitmap_ ? static_cast<uint8_t*>(bits_) : nullptr;
}

void Presenter::Paint(HWND window)
{
    PAINTSTRUCT paint;
    const HDC target = BeginPaint(window, &paint);
    // BitmapFor is called from within the composer, so `bitmap_` and `sizes_` already fit the
    // picture when the body runs.
    if (const auto picture = Sys_ComposePicture(
            scratch_, [this](const WindowSizes& sizes) { return BitmapFor(sizes); })) {
        const HDC source = CreateCompatibleDC(target);
        const HGDIOBJ previous = SelectObject(source, bitmap_);
        // Sets the table of the bitmap selected in `source`, so it has to follow SelectObject. In
        // memory 0xFF102030 is the bytes 30 20 10 FF, which is RGBQUAD's order of blue, green,
        // red.
        SetDIBColorTable(source, 0, picture->palette.size(),
                         reinterpret_cast<const RGBQUAD*>(picture->palette.data()));
        BitBlt(target, 0, 0, sizes_.window_width, sizes_.window_height, source, 0, 0, SRCCOPY);
        // A bitmap that is still selected cannot be deleted, as BitmapFor does when the size
        // changes.
        SelectObject(source, previous);
        DeleteDC(source);
    }
    EndPaint(window, &paint);
}
