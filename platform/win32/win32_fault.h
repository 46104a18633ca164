#pragma once
// The system's error codes in the platform layer's one error convention.

#include <windows.h>

#include "platform/outcome.h"

namespace zk::win32 {

Outcome FromError(DWORD error) noexcept;
inline Outcome FromLastError() noexcept { return FromError(GetLastError()); }

}  // namespace zk::win32
