#pragma once
// The owners of the system's handles on Windows: each is released once, by its
// owner. Reset takes a new handle and releases the old one, unless it is the very
// handle taken (it would be freed under its new holder). The kernel's two ways of
// saying "none" (null and INVALID_HANDLE_VALUE) are both held as null.

#include <windows.h>

#include <type_traits>
#include <utility>

namespace zk::win32 {

template <class H, class Free>
class Owned {
public:
    Owned() = default;
    explicit Owned(H h) noexcept : h_(Valid(h)) {}
    ~Owned() { Reset(); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    Owned(Owned&& other) noexcept : h_(other.Release()) {}
    Owned& operator=(Owned&& other) noexcept {
        Reset(other.Release());
        return *this;
    }

    H get() const noexcept { return h_; }
    explicit operator bool() const noexcept { return h_ != nullptr; }
    void Reset(H h = nullptr) noexcept {
        H old = std::exchange(h_, Valid(h));
        if (old && old != h_) Free{}(old);
    }
    H Release() noexcept { return std::exchange(h_, nullptr); }
    // The system has already destroyed it (an owned window goes with its owner).
    void Forget() noexcept { h_ = nullptr; }

private:
    static H Valid(H h) noexcept {
        if constexpr (std::is_same_v<H, HANDLE>) return h == INVALID_HANDLE_VALUE ? nullptr : h;
        return h;
    }
    H h_ = nullptr;
};

struct CloseKernel {
    void operator()(HANDLE h) const noexcept { CloseHandle(h); }
};
struct CloseFind {
    void operator()(HANDLE h) const noexcept { FindClose(h); }
};
struct FreeModule {
    void operator()(HMODULE h) const noexcept { FreeLibrary(h); }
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

// A kernel object: file, process, thread, event.
class Handle : public Owned<HANDLE, CloseKernel> {
public:
    using Owned::Owned;
    // False, with GetLastError set, when the system refuses to close it.
    bool Close() noexcept {
        const HANDLE h = Release();
        return !h || CloseHandle(h) != FALSE;
    }
};

using FindHandle = Owned<HANDLE, CloseFind>;  // a search of FindFirstFile
using Module = Owned<HMODULE, FreeModule>;    // a LoadLibrary
using Font = Owned<HFONT, FreeGdi>;
using Bitmap = Owned<HBITMAP, FreeGdi>;
using Brush = Owned<HBRUSH, FreeGdi>;
using Pen = Owned<HPEN, FreeGdi>;
using Icon = Owned<HICON, FreeIcon>;
using CursorHandle = Owned<HCURSOR, FreeCursor>;
using Window = Owned<HWND, FreeWindow>;
using MemoryDC = Owned<HDC, FreeDC>;

}  // namespace zk::win32
