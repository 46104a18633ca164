#include "platform/win32/folders_win32.h"

#include <windows.h>

#include <cwchar>
#include <memory>
#include <string>

#include "platform/system.h"
#include "platform/win32/codepage.h"
#include "platform/win32/files_win32.h"
#include "platform/win32/owners_win32.h"
#include "platform/win32/win32_fault.h"

namespace zk {

namespace win32 {

namespace {

// A drive without a medium answers with an error, not with a "insert a disk" box.
class QuietDrives {
public:
    QuietDrives() noexcept { SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &old_); }
    ~QuietDrives() { SetThreadErrorMode(old_, nullptr); }
    QuietDrives(const QuietDrives&) = delete;
    QuietDrives& operator=(const QuietDrives&) = delete;

private:
    DWORD old_ = 0;
};

// A character the code page cannot hold becomes '?', never a look-alike: a name
// with '?' reaches no file, while a best-fit letter could name another one.
std::string ToAnsi(const wchar_t* wide) {
    const DWORD flags = GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    return Narrow(wide, CP_ACP, flags);
}

bool IsFolder(const std::string& path) {
    const DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

Outcome Win32Folders::Read(const std::string& folder, std::vector<FolderEntry>& entries,
                           FileId* identity) {
    entries.clear();
    std::wstring pattern = Widen(folder, CP_ACP);
    if (pattern.empty()) return Fail(Fault::NotFound, ERROR_PATH_NOT_FOUND);
    if (identity) {
        // The folder as the file operations will hold it, looked at just before
        // its names: a folder swapped meanwhile no longer matches at the click.
        *identity = FileId{};
        Handle dir(CreateFileW(pattern.c_str(), FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        BY_HANDLE_FILE_INFORMATION info{};
        if (dir && GetFileInformationByHandle(dir.get(), &info))
            *identity = IdOf(info);
    }
    if (pattern.back() != L'\\') pattern.push_back(L'\\');
    pattern.push_back(L'*');

    QuietDrives quiet;
    WIN32_FIND_DATAW data;
    FindHandle find(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                     nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (!find) {
        const DWORD error = GetLastError();
        // An empty root has not even "." to find.
        if (error == ERROR_FILE_NOT_FOUND && IsFolder(folder)) return Outcome::Ok();
        return FromError(error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : error);
    }
    do {
        const wchar_t* name = data.cFileName;
        if (name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'))) continue;
        const DWORD a = data.dwFileAttributes;
        entries.push_back({ToAnsi(name), (a & FILE_ATTRIBUTE_DIRECTORY) != 0,
                           (a & FILE_ATTRIBUTE_HIDDEN) != 0, (a & FILE_ATTRIBUTE_SYSTEM) != 0});
    } while (FindNextFileW(find.get(), &data));
    const DWORD error = GetLastError();
    if (error != ERROR_NO_MORE_FILES) return FromError(error);
    return Outcome::Ok();
}

std::vector<Volume> Win32Folders::Volumes() {
    QuietDrives quiet;
    std::vector<Volume> volumes;
    const DWORD mask = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        if (!(mask & (DWORD{1} << i))) continue;
        const std::string drive{static_cast<char>('a' + i), ':'};
        const std::string root{static_cast<char>('A' + i), ':', '\\'};
        char label[MAX_PATH + 1] = {};
        std::string name;
        if (GetVolumeInformationA(root.c_str(), label, sizeof label, nullptr, nullptr, nullptr,
                                  nullptr, 0))
            name = label;
        volumes.push_back({drive, root, name});
    }
    return volumes;
}

std::string Win32Folders::CurrentFolder() {
    const DWORD n = GetCurrentDirectoryA(0, nullptr);
    if (n == 0) return {};
    std::string folder(n, '\0');
    const DWORD written = GetCurrentDirectoryA(n, folder.data());
    folder.resize(written < n ? written : 0);
    return folder;
}

Outcome Win32Folders::DriveFolder(const std::string& drive, std::string& folder) {
    QuietDrives quiet;
    // "c:" alone means the folder the system keeps as that drive's current one.
    const DWORD n = GetFullPathNameA(drive.c_str(), 0, nullptr, nullptr);
    if (n == 0) return Fail(Fault::Unavailable, static_cast<int>(GetLastError()));
    std::string full(n, '\0');
    const DWORD written = GetFullPathNameA(drive.c_str(), n, full.data(), nullptr);
    if (written == 0 || written >= n) return Fail(Fault::Unavailable, static_cast<int>(GetLastError()));
    full.resize(written);
    // Only a root keeps its backslash; Wine hands the current folder back with one.
    while (full.size() > 3 && full.back() == '\\') full.pop_back();
    if (IsFolder(full)) {
        folder = full;
        return Outcome::Ok();
    }
    // The drive's current folder may have been removed since; its root may still be there.
    const std::string root = full.substr(0, 3);
    if (root.size() == 3 && root[1] == ':' && IsFolder(root)) {
        folder = root;
        return Outcome::Ok();
    }
    return Fail(Fault::Unavailable, static_cast<int>(GetLastError()));
}

std::string Win32Folders::DisplayName(const std::string& name) const {
    const std::wstring wide = Widen(name, CP_ACP);
    return Narrow(wide, CP_UTF8);
}

}  // namespace win32

std::unique_ptr<Folders> MakeSystemFolders() { return std::make_unique<win32::Win32Folders>(); }

}  // namespace zk
