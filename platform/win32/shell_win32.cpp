#include "platform/win32/shell_win32.h"

#include <windows.h>
#include <shellapi.h>

#include <cstddef>
#include <vector>

#include "platform/win32/files_win32.h"
#include "platform/win32/win32_fault.h"
#include "platform/win32/owners_win32.h"

namespace zk::win32 {

#if !defined(_WIN64)
// shell32 reads the request at these places: the record is packed on 32-bit Windows,
// and its flags field is 16 bits wide.
static_assert(offsetof(SHFILEOPSTRUCTA, hwnd) == 0);
static_assert(offsetof(SHFILEOPSTRUCTA, wFunc) == 4);
static_assert(offsetof(SHFILEOPSTRUCTA, pFrom) == 8);
static_assert(offsetof(SHFILEOPSTRUCTA, pTo) == 12);
static_assert(offsetof(SHFILEOPSTRUCTA, fFlags) == 16);
static_assert(sizeof(SHFILEOPSTRUCTA::fFlags) == 2);
static_assert(offsetof(SHFILEOPSTRUCTA, fAnyOperationsAborted) == 18);
static_assert(offsetof(SHFILEOPSTRUCTA, hNameMappings) == 22);
static_assert(offsetof(SHFILEOPSTRUCTA, lpszProgressTitle) == 26);
static_assert(sizeof(SHFILEOPSTRUCTA) == 30);
#endif
static_assert(FO_DELETE == 3 && (FOF_ALLOWUNDO | FOF_NOCONFIRMATION) == 0x50);

namespace {

// Windows keeps no Recycle Bin on removable, network and optical drives, nor on a
// RAM disk: the shell deletes there for good.
bool HasRecycleBin(const std::string& path) {
    std::string root;
    if (path.size() >= 2 && path[1] == ':') {
        root = path.substr(0, 2) + "\\";
    } else {
        return false;  // \\server\share
    }
    switch (GetDriveTypeA(root.c_str())) {
    case DRIVE_REMOVABLE:
    case DRIVE_REMOTE:
    case DRIVE_CDROM:
    case DRIVE_RAMDISK: return false;
    default: return true;
    }
}

}  // namespace

Outcome Win32Shell::DeleteToRecycleBin(Folder& folder, const std::string& name, const FileId& id,
                                       Disposal& disposal) {
    return folder.MoveToRecycleBin(name, id, disposal);
}

Outcome Win32Folder::MoveToRecycleBin(const std::string& name, const FileId& id, Disposal& disposal) {
    // The shell takes a path: just before the call, that path must still lead to
    // the file in the held folder.
    std::string path;
    if (Outcome o = CheckPathReaches(name, id, path); !o) return o;
    const bool recycleBin = HasRecycleBin(path);

    // A list of names that ends with an empty one: the path, then two NULs.
    std::vector<char> from(path.begin(), path.end());
    from.push_back('\0');
    from.push_back('\0');

    SHFILEOPSTRUCTA request{};
    request.hwnd = nullptr;
    request.wFunc = FO_DELETE;
    request.pFrom = from.data();
    request.pTo = nullptr;
    // Undo allowed sends it to the Recycle Bin; no question, but the shell may still
    // show its own progress and error windows.
    request.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION;
    request.fAnyOperationsAborted = FALSE;
    request.hNameMappings = nullptr;
    request.lpszProgressTitle = nullptr;

    const int result = SHFileOperationA(&request);
    // The shell's own codes, some of them old DOS ones: what they mean matters less
    // than that the message can show them.
    if (result != 0) return FromError(static_cast<DWORD>(result));
    if (request.fAnyOperationsAborted) return Fail(Fault::Other, ERROR_CANCELLED);
    disposal = recycleBin ? Disposal::Recycled : Disposal::DeletedForGood;
    return Outcome::Ok();
}

Outcome Win32Shell::OpenWebAddress(const std::string& address) {
    std::string command = "explorer.exe " + address;
    std::vector<char> line(command.begin(), command.end());  // CreateProcessA may write to it
    line.push_back('\0');

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWMINIMIZED;
    PROCESS_INFORMATION started{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started))
        return FromLastError();
    // Not waited for: only the handles go.
    Handle process(started.hProcess);
    Handle thread(started.hThread);
    return Outcome::Ok();
}

}  // namespace zk::win32
