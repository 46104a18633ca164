#pragma once
// The owners of the system's handles on Linux: each is released once, by its owner.
// Reset takes a new handle and releases the old one, even when both are the same
// value (a handle held twice would be closed under its second holder).

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace zk::linuxfs {

// One file descriptor.
class Fd {
public:
    Fd() noexcept = default;
    explicit Fd(int fd) noexcept : fd_(fd) {}
    ~Fd() { Reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& other) noexcept : fd_(other.Release()) {}
    Fd& operator=(Fd&& other) noexcept {
        Reset(other.Release());
        return *this;
    }

    int get() const noexcept { return fd_; }
    explicit operator bool() const noexcept { return fd_ >= 0; }
    // Closes what it held (unless it is fd itself) and holds fd.
    void Reset(int fd = -1) noexcept {
        const int old = std::exchange(fd_, fd);
        if (old >= 0 && old != fd) ::close(old);
    }
    int Release() noexcept { return std::exchange(fd_, -1); }
    // Closes now and tells whether the kernel reported an error: on NFS and the
    // like a failed write may only show here. The descriptor is gone either way.
    int Close() noexcept {
        const int fd = Release();
        if (fd < 0) return 0;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int fd_ = -1;
};

// One pointer released by Free, for handles the C libraries give out.
template <class T, void (*Free)(T*)>
class Owned {
public:
    Owned() noexcept = default;
    explicit Owned(T* p) noexcept : p_(p) {}
    ~Owned() { Reset(); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    Owned(Owned&& other) noexcept : p_(other.Release()) {}
    Owned& operator=(Owned&& other) noexcept {
        Reset(other.Release());
        return *this;
    }

    T* get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    void Reset(T* p = nullptr) noexcept {
        T* old = std::exchange(p_, p);
        if (old && old != p) Free(old);
    }
    T* Release() noexcept { return std::exchange(p_, nullptr); }

private:
    T* p_ = nullptr;
};

inline void CloseDir(DIR* d) { ::closedir(d); }
template <class T>
inline void FreeC(T* p) { std::free(p); }

// One open directory stream.
using DirStream = Owned<DIR, CloseDir>;
// One reply of xcb (or anything else malloc gave), freed with free().
template <class T>
using Malloced = Owned<T, FreeC<T>>;

}  // namespace zk::linuxfs
