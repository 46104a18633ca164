#pragma once
// Topmost placement and the interactive move of the borderless main window, with the
// three user32 calls the program has always made.

#include <windows.h>

#include <functional>

#include "platform/placement.h"

namespace zk::win32 {

class Win32Placement final : public WindowPlacement {
public:
    // `window` gives the window's handle afresh at each call.
    explicit Win32Placement(std::function<HWND()> window) : window_(std::move(window)) {}
    void MakeTopmost() override;
    void ReleaseCapture() override;
    void StartMove() override;

private:
    std::function<HWND()> window_;
};

}  // namespace zk::win32
