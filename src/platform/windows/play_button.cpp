// An owner-drawn button: a ring round a triangle, anti-aliased.
#include "platform/windows/play_button.h"

#include <iterator>
#include <objidl.h>

#include <gdiplus.h>

namespace {

// In pixels. The coordinates in DrawPlayButton are laid out for this size and have to change with
// it.
constexpr int SIDE = 150;

} // namespace

GdiPlus::GdiPlus()
{
    const Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token_, &input, nullptr);
}

GdiPlus::~GdiPlus()
{
    Gdiplus::GdiplusShutdown(token_);
}

HWND CreatePlayButton(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    // For a child window the menu argument carries its id, which comes back as `wparam` in
    // WM_COMMAND and WM_DRAWITEM. BS_OWNERDRAW is what makes the parent receive the latter.
    return CreateWindowW(L"BUTTON", L"Play", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                         client.right / 2 - SIDE / 2, client.bottom / 2 - SIDE / 2, SIDE, SIDE,
                         window, reinterpret_cast<HMENU>(PLAY_BUTTON_ID), GetModuleHandleW(nullptr),
                         nullptr);
}

void CentrePlayButton(HWND button, int client_width, int client_height)
{
    // In a client area 800 wide the left edge is 400 - 75 = 325.
    MoveWindow(button, client_width / 2 - SIDE / 2, client_height / 2 - SIDE / 2, SIDE, SIDE, TRUE);
    // Draws at once, without waiting for the message queue to run empty.
    UpdateWindow(button);
}

void DrawPlayButton(const DRAWITEMSTRUCT& item)
{
    using namespace Gdiplus;

    Graphics graphics(item.hDC);
    graphics.SetSmoothingMode(SmoothingModeAntiAlias);

    const RECT& area = item.rcItem;
    const SolidBrush black(Color(0xFF000000));
    graphics.FillRectangle(&black, Rect(area.left - 1, area.top - 1, area.right - area.left + 1,
                                        area.bottom - area.top + 1));

    // A pressed button shrinks by a pixel on each side: the ring goes from 2..149 to 3..148, and
    // the triangle's tip from 105 to 104.
    const int inset = item.itemState & ODS_SELECTED ? 1 : 0;
    const Point triangle[] = {
        {55 + inset, 45 + inset}, {105 - inset, 75}, {55 + inset, 105 - inset}};
    const Pen grey(Color(0xFF808080), 3);
    graphics.DrawEllipse(&grey, 2 + inset, 2 + inset, 147 - 2 * inset, 147 - 2 * inset);
    graphics.DrawPolygon(&grey, triangle, std::ssize(triangle));
}
