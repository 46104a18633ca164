#pragma once
// Owners of the window system's handles: each is released once, by its owner.

#include <windows.h>

#include <utility>

namespace zk::win32 {

template <class H, class Free>
class Owned {
public:
    Owned() = default;
    explicit Owned(H h) noexcept : h_(h) {}
    ~Owned() { Reset(); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    Owned(Owned&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
    Owned& operator=(Owned&& other) noexcept {
        if (this != &other) {
            Reset();
            h_ = std::exchange(other.h_, nullptr);
        }
        return *this;
    }

    H get() const noexcept { return h_; }
    explicit operator bool() const noexcept { return h_ != nullptr; }
    void Reset(H h = nullptr) noexcept {
        if (h_) Free{}(h_);
        h_ = h;
    }
    // The system has already destroyed it (an owned window goes with its owner).
    void Forget() noexcept { h_ = nullptr; }

private:
    H h_ = nullptr;
};

struct FreeGdi {
    void operator()(HGDIOBJ h) const noexcept { DeleteObject(h); }
};
struct FreeIcon {
    void operator()(HICON h) const noexcept { DestroyIcon(h); }
};
struct FreeCursor {
    void operator()(HCURSOR h) const noexcept { DestroyCursor(h); }
};
struct FreeWindow {
    void operator()(HWND h) const noexcept { DestroyWindow(h); }
};
struct FreeDC {
    void operator()(HDC h) const noexcept { DeleteDC(h); }
};

using Font = Owned<HFONT, FreeGdi>;
using Bitmap = Owned<HBITMAP, FreeGdi>;
using Brush = Owned<HBRUSH, FreeGdi>;
using Pen = Owned<HPEN, FreeGdi>;
using Icon = Owned<HICON, FreeIcon>;
using CursorHandle = Owned<HCURSOR, FreeCursor>;
using Window = Owned<HWND, FreeWindow>;
using MemoryDC = Owned<HDC, FreeDC>;

// One object selected into a DC for a scope; the previous one comes back after.
class Selection {
public:
    Selection(HDC dc, HGDIOBJ object) noexcept : dc_(dc), old_(SelectObject(dc, object)) {}
    ~Selection() { SelectObject(dc_, old_); }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

class PaintScope {
public:
    explicit PaintScope(HWND hwnd) noexcept : hwnd_(hwnd) { dc_ = BeginPaint(hwnd, &ps_); }
    ~PaintScope() { EndPaint(hwnd_, &ps_); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    HDC dc() const noexcept { return dc_; }
    const RECT& area() const noexcept { return ps_.rcPaint; }

private:
    HWND hwnd_;
    PAINTSTRUCT ps_{};
    HDC dc_;
};

// A window's (or the screen's, for nullptr) DC for a scope.
class ClientDC {
public:
    explicit ClientDC(HWND hwnd) noexcept : hwnd_(hwnd), dc_(GetDC(hwnd)) {}
    ~ClientDC() {
        if (dc_) ReleaseDC(hwnd_, dc_);
    }
    ClientDC(const ClientDC&) = delete;
    ClientDC& operator=(const ClientDC&) = delete;
    HDC dc() const noexcept { return dc_; }

private:
    HWND hwnd_;
    HDC dc_;
};

}  // namespace zk::win32
