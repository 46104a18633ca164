#include "platform/win32/gui/application_win32.h"

#include <utility>
#include <vector>

#include "platform/win32/gui/form_window.h"

namespace zk::win32 {
namespace {
bool busy = false;
bool running = false;
}

bool PointerBusy() { return busy; }
bool RunGoingOn() { return running; }

// Each lookup walks the system's loaded cursors again, and the first one of a
// process reads the shape from its resources: under Wine about a millisecond when
// a run starts, and some tenths of one at each change of shape.
HCURSOR Hourglass() {
    static const HCURSOR shape = LoadCursorW(nullptr, IDC_WAIT);
    return shape;
}

HCURSOR Arrow() {
    static const HCURSOR shape = LoadCursorW(nullptr, IDC_ARROW);
    return shape;
}

Win32Application::Win32Application() {
    Hourglass();
    Arrow();
}

void RefreshPointer() {
    POINT at;
    if (!GetCursorPos(&at)) return;
    const HWND hwnd = WindowFromPoint(at);
    DWORD process = 0;
    if (!hwnd || (GetWindowThreadProcessId(hwnd, &process), process != GetCurrentProcessId()))
        return;
    // What the window would answer to the next move of the pointer.
    const LRESULT hit = SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y));
    if (!SendMessageW(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd),
                      MAKELPARAM(static_cast<WORD>(hit), WM_MOUSEMOVE)))
        SetCursor(Arrow());
}

void Win32Application::SetPointer(Pointer pointer) {
    busy = pointer == Pointer::Hourglass;
    // Right away: a busy handler lets no WM_SETCURSOR through until it is done.
    if (busy)
        SetCursor(Hourglass());
    else
        RefreshPointer();
}

void Win32Application::Beep() { MessageBeep(MB_OK); }

void Win32Application::DoEvents() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Left for the message loop that owns it.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        Deliver(msg);
    }
}

void Win32Application::BeginRun() { running = true; }

void Win32Application::EndRun() {
    // The clicks and keys of the run's time, for a list whose rows have moved since:
    // dropped, and a close posted meanwhile with them, as one sent is refused.
    // Paints, timers and the rest stay queued.
    static constexpr std::pair<UINT, UINT> kInput[] = {
        {WM_KEYFIRST, WM_KEYLAST},
        {WM_MOUSEFIRST, WM_MOUSELAST},
        {WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK},
        {WM_NCMOUSEHOVER, WM_MOUSELEAVE},
        {WM_CLOSE, WM_CLOSE},
    };
    MSG msg;
    for (const auto& [first, last] : kInput)
        while (PeekMessageW(&msg, nullptr, first, last, PM_REMOVE | PM_NOYIELD)) {
        }
    running = false;
}

void Win32Application::End() { ExitProcess(0); }

void Deliver(MSG& msg) {
    // A copy: a handler may build or destroy a window meanwhile.
    const std::vector<FormWindow*> windows = FormWindow::All();
    for (FormWindow* w : windows)
        if (w->PreTranslate(msg)) return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

int RunMessageLoop() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) Deliver(msg);
    return static_cast<int>(msg.wParam);
}

}  // namespace zk::win32
