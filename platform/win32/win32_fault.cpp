#include "platform/win32/win32_fault.h"

namespace zk::win32 {

namespace {

Fault Kind(DWORD error) noexcept {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return Fault::NotFound;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: return Fault::Exists;
    case ERROR_ACCESS_DENIED: return Fault::Denied;
    case ERROR_WRITE_PROTECT: return Fault::ReadOnly;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return Fault::Busy;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return Fault::NoSpace;
    case ERROR_INVALID_NAME: return Fault::BadName;
    case ERROR_FILENAME_EXCED_RANGE: return Fault::TooLong;
    case ERROR_FILE_TOO_LARGE: return Fault::TooLarge;
    // A drive without its medium or gone, a network share whose server went.
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_NETNAME_DELETED:
    case ERROR_BAD_NETPATH:
    case ERROR_SEM_TIMEOUT: return Fault::Unavailable;
    case ERROR_CRC:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE: return Fault::Io;
    default: return Fault::Other;
    }
}

}  // namespace

Outcome FromError(DWORD error) noexcept {
    // A failing call that left no code still failed.
    if (error == ERROR_SUCCESS) return Fail(Fault::Other, 0);
    return Fail(Kind(error), static_cast<int>(error));
}

}  // namespace zk::win32
