#include "platform/win32/gui/placement_win32.h"

namespace zk::win32 {

// SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_SHOWWINDOW
static_assert((SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_SHOWWINDOW) == 0x0053);

void Win32Placement::MakeTopmost() { SetWindowPos(window_(), HWND_TOPMOST, 0, 0, 0, 0, 0x0053); }

void Win32Placement::ReleaseCapture() { ::ReleaseCapture(); }

void Win32Placement::StartMove() {
    // The documented lParam: where the press happened, in screen coordinates.
    const DWORD at = GetMessagePos();
    SendMessageA(window_(), WM_NCLBUTTONDOWN, HTCAPTION, static_cast<LPARAM>(at));
}

}  // namespace zk::win32
