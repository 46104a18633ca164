// The path given at start, read as a click in the lists reads it: the file's own
// name is never passed through a call that rewrites it (GetFullPathName strips a
// trailing dot or space, and "doc.txt." would become its twin "doc.txt"). It is
// taken as the name its folder lists, and what it is is asked of that name in the
// verbatim form, which the system takes as it is.

#include <windows.h>

#include <string>
#include <vector>

#include "platform/start.h"
#include "platform/win32/codepage.h"
#include "platform/win32/folders_win32.h"
#include "platform/win32/names_win32.h"
#include "platform/win32/nt_api.h"
#include "platform/win32/owners_win32.h"
#include "platform/win32/win32_fault.h"

namespace zk {

namespace {

using K = StartPath::Kind;
using win32::Handle;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

StartPath Of(K kind) {
    StartPath s;
    s.kind = kind;
    return s;
}

StartPath Refused(Outcome why) {
    StartPath s = Of(K::Refused);
    s.why = why;
    return s;
}

StartPath BadName() { return Refused(Fail(Fault::BadName, ERROR_INVALID_NAME)); }

// What a failed look at the path says of it, in words a user can read.
StartPath Failed(DWORD e) {
    switch (e) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:  // a file's name used as a folder's
    case ERROR_DIRECTORY:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_PATHNAME:
    case ERROR_CANT_RESOLVE_FILENAME:  // links that lead round in a loop
    case ERROR_NO_MORE_FILES:  // a search for the name found nothing (Wine: a dangling link)
        return Of(K::Missing);
    // Pipes, devices and reparse points the system cannot follow refuse the
    // questions asked of a file on a disk.
    case ERROR_INVALID_PARAMETER:
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED:
    case ERROR_PIPE_BUSY:
    case ERROR_BAD_PIPE:
    case ERROR_PIPE_NOT_CONNECTED:
    case ERROR_CANT_ACCESS_FILE: return Of(K::Special);
    default: return Refused(win32::FromError(e));
    }
}

bool Separator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool Letter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

std::wstring Verbatim(const std::wstring& path) {
    if (path.size() > 2 && path[0] == L'\\' && path[1] == L'\\') return L"\\\\?\\UNC\\" + path.substr(2);
    return L"\\\\?\\" + path;
}

std::wstring Join(const std::wstring& folder, const std::wstring& name) {
    return !folder.empty() && folder.back() == L'\\' ? folder + name : folder + L'\\' + name;
}

// The absolute form of a folder's path whose every name is holdable: only the
// current folder, "." and ".." are resolved. A root keeps its separator.
bool Absolute(const std::wstring& folder, std::wstring& full, DWORD& error) {
    const DWORD n = GetFullPathNameW(folder.c_str(), 0, nullptr, nullptr);
    if (n == 0) {
        error = GetLastError();
        return false;
    }
    full.assign(n, L'\0');
    const DWORD written = GetFullPathNameW(folder.c_str(), n, full.data(), nullptr);
    if (written == 0 || written >= n) {
        error = written == 0 ? GetLastError() : ERROR_FILENAME_EXCED_RANGE;
        return false;
    }
    full.resize(written);
    while (full.size() > 3 && full.back() == L'\\') full.pop_back();
    return true;
}

// Opened as the name itself, a link or junction not followed.
Handle Look(const std::wstring& path) {
    return Handle(CreateFileW(Verbatim(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                              nullptr));
}

bool SameIgnoringCase(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// Each name of an absolute folder path as its parent lists it: the system finds a
// name typed in another letter case, while the held folder is later checked against
// the names the system keeps.
void AsListed(std::wstring& folder) {
    std::size_t at = 3;  // past "c:\"
    if (folder.size() > 2 && folder[0] == L'\\' && folder[1] == L'\\') {
        at = folder.find(L'\\', 2);  // past "\\server\share\"
        at = at == std::wstring::npos ? folder.size() : folder.find(L'\\', at + 1);
        at = at == std::wstring::npos ? folder.size() : at + 1;
    }
    while (at < folder.size()) {
        const std::size_t end = std::min(folder.find(L'\\', at), folder.size());
        WIN32_FIND_DATAW found;
        win32::FindHandle find(FindFirstFileExW(Verbatim(folder.substr(0, end)).c_str(), FindExInfoBasic,
                                                &found, FindExSearchNameMatch, nullptr, 0));
        const std::wstring name = folder.substr(at, end - at);
        if (find && name != found.cFileName && SameIgnoringCase(name, found.cFileName))
            folder.replace(at, end - at, found.cFileName);
        at = end + 1;
    }
}

// Where a path leads, links and junctions followed, in the ordinary form ("c:\dir",
// "\\server\share\dir"); empty when the system cannot say.
std::wstring FinalPath(const std::wstring& path) {
    Handle h(CreateFileW(Verbatim(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h) return {};
    constexpr DWORD flags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
    const DWORD size = GetFinalPathNameByHandleW(h.get(), nullptr, 0, flags);  // with its null
    if (size == 0) return {};
    std::wstring name(size, L'\0');
    const DWORD n = GetFinalPathNameByHandleW(h.get(), name.data(), size, flags);
    if (n == 0 || n >= size) return {};
    name.resize(n);
    if (name.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\\\" + name.substr(8);
    if (name.rfind(L"\\\\?\\", 0) == 0) return name.substr(4);
    return name;
}

// The folder a link or junction leads to, as a Linux path is resolved: the lists and
// the held folder then stand where the files are. `folder` is kept when the system
// cannot say or the code page cannot spell it.
void LeadsTo(const std::wstring& link, std::string& folder) {
    const std::wstring target = FinalPath(link);
    if (target.empty()) return;
    const std::string ansi = win32::Narrow(target, CP_ACP, GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS);
    if (!ansi.empty() && win32::Widen(ansi, CP_ACP) == target) folder = ansi;
}

}  // namespace

StartPath ResolveStartPath(const std::string& path) {
    if (path.empty()) return Of(K::Missing);
    std::wstring wide = win32::Widen(path, CP_ACP, MB_ERR_INVALID_CHARS);
    if (wide.empty()) return Refused(Fail(Fault::BadName, ERROR_NO_UNICODE_TRANSLATION));

    // The device namespace names pipes and devices; the verbatim prefix before a
    // drive or a share is the path itself.
    if (wide.size() >= 4 && Separator(wide[0]) && Separator(wide[1]) &&
        (wide[2] == L'.' || wide[2] == L'?') && Separator(wide[3])) {
        const std::wstring rest = wide.substr(4);
        if (rest.size() >= 3 && Letter(rest[0]) && rest[1] == L':' && Separator(rest[2])) {
            wide = rest;
        } else if (wide[2] == L'?' && rest.size() > 4 && SameIgnoringCase(rest.substr(0, 3), L"UNC") &&
                   Separator(rest[3])) {
            wide = L"\\\\" + rest.substr(4);
        } else {
            return wide[2] == L'.' ? Of(K::Special) : BadName();
        }
    }
    for (wchar_t& c : wide)
        if (c == L'/') c = L'\\';

    // The root as given: "c:\", "c:" (that drive's current folder), "\\server\share\",
    // "\" (the current drive's root), or none (the current folder).
    std::size_t root = 0;
    if (wide.size() >= 2 && Letter(wide[0]) && wide[1] == L':') {
        root = wide.size() >= 3 && wide[2] == L'\\' ? 3 : 2;
    } else if (wide.size() > 2 && wide[0] == L'\\' && wide[1] == L'\\') {
        root = 2;
        for (int part = 0; part < 2; ++part) {
            const std::size_t end = std::min(wide.find(L'\\', root), wide.size());
            if (!win32::HoldableName(wide.substr(root, end - root))) return BadName();
            root = std::min(end + 1, wide.size());
        }
    } else if (!wide.empty() && wide[0] == L'\\') {
        root = 1;
    }

    // Every name as Windows can hold it, the last one included: a name the system
    // would read as another is refused for the reason the lists give.
    std::vector<std::wstring> names;
    for (std::size_t at = root; at < wide.size();) {
        const std::size_t end = std::min(wide.find(L'\\', at), wide.size());
        const std::wstring name = wide.substr(at, end - at);
        if (!name.empty()) {
            if (name != L"." && name != L".." && !win32::HoldableName(name)) return BadName();
            names.push_back(name);
        }
        at = end + 1;
    }
    const bool endsAsFolder = wide.size() > root && wide.back() == L'\\';
    std::wstring leaf;
    if (!names.empty() && !endsAsFolder && names.back() != L"." && names.back() != L"..") {
        leaf = names.back();
        names.pop_back();
    }
    std::wstring parent = wide.substr(0, root);
    for (const std::wstring& name : names) parent = parent.empty() ? name : Join(parent, name);
    if (parent.empty()) parent = L".";

    std::wstring folder;
    if (DWORD error = 0; !Absolute(parent, folder, error)) return Failed(error);
    AsListed(folder);
    const std::string ansiFolder = win32::Narrow(folder, CP_ACP, GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS);
    if (ansiFolder.empty() || win32::Widen(ansiFolder, CP_ACP) != folder) return BadName();

    Handle held = Look(folder);
    if (!held) return Failed(GetLastError());
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(held.get(), &info)) return Failed(GetLastError());
    if (leaf.empty()) {
        if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return Of(K::Missing);
        StartPath s = Of(K::Folder);
        s.folder = ansiFolder;
        // A junction or link to a folder: the lists open where it leads.
        const std::size_t cut = folder.find_last_of(L'\\');
        if (cut != std::wstring::npos && cut + 1 < folder.size()) {
            const std::wstring up = cut == 2 && folder[1] == L':' ? folder.substr(0, 3) : folder.substr(0, cut);
            const Handle upper = Look(up);
            const std::wstring kept = win32::ObjectName(held.get());
            const std::wstring above = upper ? win32::ObjectName(upper.get()) : std::wstring();
            if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
                (!kept.empty() && !above.empty() && kept != Join(above, folder.substr(cut + 1))))
                LeadsTo(folder, s.folder);
        }
        return s;
    }
    if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return Of(K::Missing);

    // The name as the folder lists it: the same letters, or the one entry that
    // differs from it by letter case alone. The system finds the name itself (the
    // very letters first, under Wine too); only another case asks for the listing.
    WIN32_FIND_DATAW found;
    {
        win32::FindHandle find(FindFirstFileExW(Verbatim(Join(folder, leaf)).c_str(), FindExInfoBasic, &found,
                                                FindExSearchNameMatch, nullptr, 0));
        if (!find) return Failed(GetLastError());
    }
    std::wstring name = found.cFileName;
    if (name != leaf && SameIgnoringCase(name, leaf)) {
        std::vector<FolderEntry> entries;
        win32::Win32Folders lists;
        if (Outcome o = lists.List(ansiFolder, entries); !o) return Refused(o);
        int alike = 0;
        for (const FolderEntry& e : entries) {
            const std::wstring listed = win32::Widen(e.name, CP_ACP);
            if (SameIgnoringCase(listed, leaf) && ++alike == 1) name = listed;
        }
        if (alike == 0) return Of(K::Missing);
        if (alike > 1) {
            StartPath s = Of(K::Ambiguous);
            s.folder = ansiFolder;
            return s;
        }
    }
    const std::string listedName = win32::Narrow(name, CP_ACP, GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS);
    if (!win32::HoldableName(name) || listedName.empty() || win32::Widen(listedName, CP_ACP) != name)
        return BadName();
    const std::wstring full = Join(folder, name);

    Handle h = Look(full);
    if (!h) return Failed(GetLastError());
    SetLastError(ERROR_SUCCESS);
    if (GetFileType(h.get()) != FILE_TYPE_DISK) return Of(K::Special);
    if (!GetFileInformationByHandle(h.get(), &info)) return Failed(GetLastError());
    // Under Wine a Unix link shows as what it leads to; the system's name for what
    // was opened is then not this name in this folder.
    const std::wstring kept = win32::ObjectName(h.get()), above = win32::ObjectName(held.get());
    const bool link = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
                      (!kept.empty() && !above.empty() && kept != Join(above, name));
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        StartPath s = Of(K::Folder);
        s.folder = win32::Narrow(full, CP_ACP);
        if (link) LeadsTo(full, s.folder);
        return s;
    }
    if (link) return Of(K::Link);
    StartPath s = Of(K::File);
    s.folder = ansiFolder;
    s.name = listedName;
    return s;
}

}  // namespace zk
