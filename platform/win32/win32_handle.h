#pragma once
// Owns one kernel HANDLE; closed once, by its owner.

#include <windows.h>

namespace zk::win32 {

class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE h) noexcept : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    ~Handle() { Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& other) noexcept : h_(other.h_) { other.h_ = nullptr; }
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            Close();
            h_ = other.h_;
            other.h_ = nullptr;
        }
        return *this;
    }

    HANDLE get() const noexcept { return h_; }
    explicit operator bool() const noexcept { return h_ != nullptr; }

    // False, with GetLastError set, when the system refuses to close it.
    bool Close() noexcept {
        if (!h_) return true;
        const BOOL ok = CloseHandle(h_);
        h_ = nullptr;
        return ok != FALSE;
    }

private:
    HANDLE h_ = nullptr;
};

}  // namespace zk::win32
