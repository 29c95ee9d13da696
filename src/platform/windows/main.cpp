// vantorel.exe: the window, its messages, and the start of the engine thread. No engine code runs
// before the player presses Play.
#include "core/scoped.h"
#include "host/engine.h"
#include "host/host.h"
#include "host/input_queue.h"
#include "models/wad.h"
#include "platform/compose.h"
#include "platform/engine_thread.h"
#include "platform/gamepad.h"
#include "platform/translate.h"
#include "platform/windows/play_button.h"
#include "platform/windows/presenter.h"
#include "sound/music.h"
#include "sound/output.h"
#include "system/windows/win32.h"
#include "ui/keys.h"

#include <dwmapi.h>
#include <mmsystem.h>
#include <utility>
#include <xinput.h>

namespace {

constexpr const wchar_t* WINDOW_CLASS = L"Vantorel";
constexpr int ICON_RESOURCE = 5;
constexpr DWORD USE_IMMERSIVE_DARK_MODE = 20;

// State of the window's thread, shared by wWinMain and the window procedure. A `play_button` that
// is not null also means that the engine has not been started.
struct {
    std::string command_line;
    SIZE frame_extra{}; // what the borders and the title bar add to the client area
    HWND play_button = nullptr;
    EngineThread engine;
    Presenter presenter;
    bool painting = false;
    bool stopping = false;
} shell;

// Outside this span the window takes input messages but passes none to the engine.
bool IsLive()
{
    return host_initialized && !sys_stop;
}

// A client rectangle starts at 0,0, so its right and bottom are the width and height.
void FollowClientSize(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    VID_RequestSize(Sys_WindowSizes(client.right, client.bottom));
}

std::optional<PadState> ReadGamepad()
{
    XINPUT_STATE state{};
    if (XInputGetState(0, &state) != ERROR_SUCCESS)
        return std::nullopt;
    // The button bits go through unchanged, so the values of PadButton must stay equal to XInput's
    // own masks.
    const XINPUT_GAMEPAD& pad = state.Gamepad;
    return PadState{pad.wButtons, pad.bLeftTrigger, pad.bRightTrigger, pad.sThumbLX,
                    pad.sThumbLY, pad.sThumbRX,     pad.sThumbRY};
}

// Runs for WM_CREATE, while CreateWindowW is still at work and `main_window` is not yet set, hence
// the handle passed in.
void Create(HWND window)
{
    RECT outer;
    RECT client;
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    // An outer size of 816 by 639 round a client area of 800 by 600 gives 16 and 39, which
    // WM_GETMINMAXINFO adds back.
    shell.frame_extra = {outer.right - outer.left - client.right,
                         outer.bottom - outer.top - client.bottom};
    shell.play_button = CreatePlayButton(window);
}

void Play(HWND window)
{
    // The handle is cleared before the button is destroyed, so messages sent meanwhile already see
    // no button, and a second WM_COMMAND cannot start the engine again.
    DestroyWindow(std::exchange(shell.play_button, nullptr));
    FollowClientSize(window);
    shell.engine.Start(Sys_SplitCommandLine(shell.command_line));
    // Erases the button with the class's black brush, and brings on the first of the paints that
    // then renew themselves.
    InvalidateRect(window, nullptr, TRUE);
}

void ShowFatalError()
{
    constexpr UINT STYLE = MB_ICONERROR | MB_DEFAULT_DESKTOP_ONLY;
    if (w_gamedatamissing) {
        MessageBoxW(nullptr,
                    L"Ensure that the game data files are in the same folder as the app, or check "
                    L"your command line.",
                    L"Vantorel - Game data not found", STYLE);
    } else {
        MessageBoxW(nullptr, ToUtf16(sys_error_text).c_str(), L"Vantorel - Sys_Error:", STYLE);
    }
}

// Once only: the error box has a message loop of its own, which dispatches further paints.
void Stop(HWND window)
{
    // Nothing here calls BeginPaint, so without this the window would stay marked for painting and
    // WM_PAINT would keep coming, also to the message loop of the error box.
    ValidateRect(window, nullptr);
    if (std::exchange(shell.stopping, true))
        return;
    // Must come before the error text is read, because the engine thread may still be writing it
    // until it is joined.
    shell.engine.Finish();
    if (!sys_error_text.empty())
        ShowFatalError();
    // Ends the loop in wWinMain; the window itself is not destroyed here.
    PostQuitMessage(0);
}

void Paint(HWND window)
{
    if (shell.play_button) { // nothing to present or to wait for yet
        DefWindowProcW(window, WM_PAINT, 0, 0);
        return;
    }
    // A paint dispatched while another is under way skips the work, so the presenter's bitmap and
    // scratch rows are never used twice at once. Until the host is initialised, a paint merely
    // asks for the next.
    if (host_initialized && !shell.painting) {
        const ScopedValue painting(shell.painting, true);
        IN_PollGamepad(ReadGamepad());
        FollowClientSize(window);
        shell.presenter.Paint(window);
    }
    InvalidateRect(window, nullptr, FALSE); // the next paint follows as soon as the queue is empty
}

// Returns whether the message was one of the keyboard's or the mouse's.
bool QueueInput(UINT message, WPARAM wparam)
{
    // Stays 0 for the wheel, whose key Sys_QueueWheel picks from the direction.
    int key = 0;
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP: key = Sys_TranslateKey(wparam, MapVirtualKeyA(wparam, MAPVK_VK_TO_CHAR)); break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: key = K_MOUSE1; break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: key = K_MOUSE2; break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: key = K_MOUSE3; break;
    case WM_MOUSEWHEEL: break;
    default: return false;
    }
    // The message still counts as handled, which keeps DefWindowProcW from acting on keys pressed
    // before or after play.
    if (!IsLive())
        return true;

    const bool down = message == WM_KEYDOWN || message == WM_LBUTTONDOWN ||
                      message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
    if (message == WM_MOUSEWHEEL)
        Sys_QueueWheel(GET_WHEEL_DELTA_WPARAM(wparam));
    else
        Sys_QueueKeyEvent(key, down);
    return true;
}

LRESULT CALLBACK Sys_WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE: Create(window); return 0;
    case WM_SIZE:
        // A minimised window reports a size of 0 by 0, which is no place to centre a button. After
        // Play there is no button, and Paint follows the size instead.
        if (shell.play_button && LOWORD(lparam) != 0 && HIWORD(lparam) != 0)
            CentrePlayButton(shell.play_button, LOWORD(lparam), HIWORD(lparam));
        return 0;
    case WM_GETMINMAXINFO:
        // Windows wants the outer size here, so the frame is added to the smallest client area,
        // 320 by 200. The first such message comes before WM_CREATE, when `frame_extra` is still
        // zero.
        reinterpret_cast<MINMAXINFO*>(lparam)->ptMinTrackSize = {shell.frame_extra.cx + 320,
                                                                 shell.frame_extra.cy + 200};
        return 0;
    case WM_DRAWITEM:
        if (wparam == PLAY_BUTTON_ID)
            DrawPlayButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
        return 0;
    case WM_COMMAND:
        // The upper half of `wparam` is the notification code, which is 0 for a click, so
        // comparing the whole value lets only clicks through.
        if (wparam == PLAY_BUTTON_ID && shell.play_button && !sys_stop)
            Play(window);
        return 0;
    case WM_PAINT:
        // This is how a stop raised on another thread reaches the window: each paint asks for
        // another, and the next one finds the flag set.
        if (sys_stop)
            Stop(window);
        else
            Paint(window);
        return 0;
    case WM_CLOSE: // not left to the next paint, which a minimised window never gets
        Stop(window);
        return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case WM_SETCURSOR:
        // Leaving the switch hands the message to DefWindowProcW, which shows the class's arrow.
        // Only the foreground window in play hides the pointer.
        if (!IsLive() || key_dest != KeyDest::Game || GetForegroundWindow() != window)
            break;
        SetCursor(nullptr);
        return TRUE;
    // A wave device has finished a buffer. The message is not asked which device it was, so both
    // are refilled.
    case MM_WOM_DONE:
        SNDDMA_Refill();
        CDAudio_Refill();
        return 0;
    default:
        if (QueueInput(message, wparam))
            return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

HWND CreateMainWindow(HINSTANCE instance)
{
    const WNDCLASSEXW window_class{
        .cbSize = sizeof(WNDCLASSEXW),
        .style = CS_HREDRAW | CS_VREDRAW,
        .lpfnWndProc = Sys_WindowProc,
        .hInstance = instance,
        .hIcon = LoadIconW(instance, MAKEINTRESOURCEW(ICON_RESOURCE)),
        .hCursor = LoadCursorW(nullptr, IDC_ARROW),
        .hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)),
        .lpszClassName = WINDOW_CLASS,
    };
    RegisterClassExW(&window_class);
    return CreateWindowW(WINDOW_CLASS, L"Vantorel", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                         CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance,
                         nullptr);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR arguments, int show_command)
{
    // wWinMain's arguments leave out the program's name, so a first word is put where argv[0]
    // would be.
    shell.command_line = "vantorel.exe " + ToUtf8(arguments);
    // Built before the window, whose button is drawn with GDI+, and shut down only after the
    // message loop has ended.
    const GdiPlus gdi_plus;

    main_window = CreateMainWindow(instance);
    if (!main_window)
        return EXIT_FAILURE;
    const BOOL dark = TRUE;
    DwmSetWindowAttribute(main_window, USE_IMMERSIVE_DARK_MODE, &dark, sizeof(dark));
    ShowWindow(main_window, show_command);
    UpdateWindow(main_window);

    // GetMessageW returns 0 for WM_QUIT and -1 on an error, and either ends the loop.
    for (MSG message; GetMessageW(&message, nullptr, 0, 0) > 0;) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // After Stop this only works out the exit code. If the loop ended through WM_DESTROY instead,
    // it is what joins the thread.
    return shell.engine.Finish();
}
