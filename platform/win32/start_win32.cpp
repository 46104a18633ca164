#include <windows.h>

#include "platform/start.h"
#include "platform/win32/owners_win32.h"
#include "platform/win32/win32_fault.h"

namespace zk {

namespace {

StartPath Failed(DWORD e) {
    StartPath s;
    switch (e) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_DRIVE: s.kind = StartPath::Kind::Missing; return s;
    default: s.why = win32::FromError(e); break;
    }
    s.kind = StartPath::Kind::Refused;
    return s;
}

}  // namespace

StartPath ResolveStartPath(const std::string& path) {
    StartPath s;
    if (path.empty()) {
        s.kind = StartPath::Kind::Missing;
        return s;
    }
    const DWORD n = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
    if (n == 0) return Failed(GetLastError());
    std::string full(n, '\0');
    const DWORD written = GetFullPathNameA(path.c_str(), n, full.data(), nullptr);
    if (written == 0 || written >= n) return Failed(GetLastError());
    full.resize(written);

    const DWORD a = GetFileAttributesA(full.c_str());
    if (a == INVALID_FILE_ATTRIBUTES) return Failed(GetLastError());
    if (a & FILE_ATTRIBUTE_DIRECTORY) {
        // A folder, or a junction or link to one: the lists open on it.
        if (full.size() > 3 && (full.back() == '\\' || full.back() == '/')) full.pop_back();
        s.kind = StartPath::Kind::Folder;
        s.folder = full;
        return s;
    }
    if (a & FILE_ATTRIBUTE_REPARSE_POINT) {
        s.kind = StartPath::Kind::Link;
        return s;
    }
    // Devices and pipes answer attribute queries too: only a file on a disk is a file.
    win32::Handle h(CreateFileA(full.c_str(), FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (h && GetFileType(h.get()) != FILE_TYPE_DISK) {
        s.kind = StartPath::Kind::Special;
        return s;
    }
    const std::size_t sep = full.find_last_of("\\/");
    if (sep == std::string::npos || sep + 1 == full.size()) {
        s.kind = StartPath::Kind::Special;
        return s;
    }
    s.kind = StartPath::Kind::File;
    s.name = full.substr(sep + 1);
    // "c:\x.txt" lies in the drive's root, which keeps its backslash.
    s.folder = full.substr(0, sep == 2 && full[1] == ':' ? sep + 1 : sep);
    return s;
}

}  // namespace zk
