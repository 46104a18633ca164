#pragma once
// The one error convention of the platform layer: what kind of failure, and the
// system's own code for it (errno on Linux, GetLastError on Windows).

#include <cstdint>

namespace zk {

enum class Fault : std::uint8_t {
    None,
    NotFound,     // the path names nothing
    Exists,       // the target name is taken
    Denied,       // permission or attribute refuses it
    Busy,         // another program holds it
    NotRegular,   // a link, folder, pipe, socket or device
    Changed,      // not the same file that was looked at a moment ago
    NoSpace,
    Io,           // the device failed
    BadName,      // the name cannot be expressed to the system
    TooLong,
    Unavailable,  // a drive or service that does not answer
    TooLarge,     // past the largest file the system lets this program write
    LowerLayer,   // in an overlay's read-only layer: writing makes a copy (code 1: may be)
    Other,
};

struct [[nodiscard]] Outcome {
    Fault fault = Fault::None;
    int code = 0;

    constexpr explicit operator bool() const noexcept { return fault == Fault::None; }
    static constexpr Outcome Ok() noexcept { return {}; }
};

constexpr Outcome Fail(Fault fault, int code = 0) noexcept { return {fault, code}; }

}  // namespace zk
