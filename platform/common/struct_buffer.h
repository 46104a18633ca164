#pragma once
// Room for a system structure that ends in a part of varying size (an extent map, a
// name): storage aligned for the structure, with the structure created at its start,
// instead of a vector of integers read as the structure.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

namespace zk {

template <class T>
class StructBuffer {
    static_assert(std::is_trivially_destructible_v<T>, "the storage is freed without a destructor");

public:
    explicit StructBuffer(std::size_t bytes) { Resize(bytes); }

    // `bytes` of zeroes (the structure's own size at least), the structure created
    // anew at the start; what the buffer held before is gone.
    void Resize(std::size_t bytes) {
        bytes_ = std::max(bytes, sizeof(T));
        storage_.reset(static_cast<std::byte*>(::operator new(bytes_, std::align_val_t{alignof(T)})));
        std::memset(storage_.get(), 0, bytes_);
        object_ = ::new (storage_.get()) T{};
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    std::size_t size() const { return bytes_; }

private:
    struct Free {
        void operator()(std::byte* p) const { ::operator delete(p, std::align_val_t{alignof(T)}); }
    };
    std::unique_ptr<std::byte, Free> storage_;
    std::size_t bytes_ = 0;
    T* object_ = nullptr;
};

}  // namespace zk
