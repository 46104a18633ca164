#include "platform/win32/files_win32.h"

#include <windows.h>
#include <winioctl.h>
#include <winternl.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/common/struct_buffer.h"
#include "platform/win32/layout_win32.h"
#include "platform/win32/names_win32.h"
#include "platform/win32/nt_api.h"
#include "platform/win32/win32_fault.h"

namespace zk::win32 {

namespace {

constexpr ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr ULONG kFileRenameInformation = 10;
constexpr int kDirectoryNotSupported = 336;  // what a folder opened as a file gives

// The name in UTF-16, when the ANSI code page spells it and spells it back the same:
// a character the code page lacks reaches us as '?', or would be matched by best fit.
bool FromAnsi(const std::string& text, std::wstring& wide) {
    wide.clear();
    if (text.empty()) return true;
    const int size = static_cast<int>(text.size());
    const int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (n <= 0) return false;
    wide.assign(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), n);
    const DWORD flags = GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL lossy = FALSE;
    BOOL* lossyArg = GetACP() == CP_UTF8 ? nullptr : &lossy;
    const int back = WideCharToMultiByte(CP_ACP, flags, wide.data(), n, nullptr, 0, nullptr, lossyArg);
    if (back != size || lossy) return false;
    std::string again(static_cast<std::size_t>(back), '\0');
    WideCharToMultiByte(CP_ACP, flags, wide.data(), n, again.data(), back, nullptr, nullptr);
    return again == text;
}

Outcome CheckName(const std::string& name, std::wstring& wide) {
    if (!FromAnsi(name, wide)) return Fail(Fault::BadName, ERROR_NO_UNICODE_TRANSLATION);
    if (!HoldableName(wide)) return Fail(Fault::BadName, ERROR_INVALID_NAME);
    return Outcome::Ok();
}

// "C:\dir\sub" (or "\\server\share\dir"): every component holdable. Gives the path
// without a trailing separator, the root's own kept ("C:\").
Outcome CheckFolderPath(const std::string& path, std::wstring& wide) {
    if (!FromAnsi(path, wide)) return Fail(Fault::BadName, ERROR_NO_UNICODE_TRANSLATION);
    std::size_t at = 0;
    auto letter = [](wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); };
    if (wide.size() >= 3 && letter(wide[0]) && wide[1] == L':' && wide[2] == L'\\') {
        at = 3;
    } else if (wide.size() > 2 && wide[0] == L'\\' && wide[1] == L'\\' && wide[2] != L'?' &&
               wide[2] != L'.') {
        // \\server\share: both parts are names.
        at = 2;
        for (int part = 0; part < 2; ++part) {
            const std::size_t end = std::min(wide.find(L'\\', at), wide.size());
            if (!HoldableName(wide.substr(at, end - at))) return Fail(Fault::BadName, ERROR_INVALID_NAME);
            at = end + 1;
        }
        if (at > wide.size()) {
            wide.push_back(L'\\');
            return Outcome::Ok();
        }
    } else {
        return Fail(Fault::BadName, ERROR_BAD_PATHNAME);
    }
    while (wide.size() > at && wide.back() == L'\\') wide.pop_back();
    while (at < wide.size()) {
        const std::size_t end = std::min(wide.find(L'\\', at), wide.size());
        if (!HoldableName(wide.substr(at, end - at))) return Fail(Fault::BadName, ERROR_INVALID_NAME);
        at = end + 1;
    }
    return Outcome::Ok();
}

// The form that reaches the system as it is, nothing stripped or joined again.
std::wstring Verbatim(const std::wstring& path) {
    if (path.size() > 2 && path[0] == L'\\' && path[1] == L'\\') return L"\\\\?\\UNC\\" + path.substr(2);
    return L"\\\\?\\" + path;
}

std::wstring Join(const std::wstring& folder, const std::wstring& name) {
    return !folder.empty() && folder.back() == L'\\' ? folder + name : folder + L'\\' + name;
}


// NtCreateFile on `name`, relative to `root` (or absolute when root is null).
Outcome NtOpen(HANDLE root, const std::wstring& name, ACCESS_MASK access, ULONG share,
               ULONG options, Handle& out) {
    const NtApi& nt = Nt();
    if (!nt.Complete()) return Fail(Fault::Unavailable, ERROR_PROC_NOT_FOUND);
    if (name.size() * sizeof(wchar_t) > 0xfffe) return Fail(Fault::TooLong, ERROR_FILENAME_EXCED_RANGE);
    UNICODE_STRING text;
    text.Buffer = const_cast<PWSTR>(name.c_str());
    text.Length = text.MaximumLength = static_cast<USHORT>(name.size() * sizeof(wchar_t));
    OBJECT_ATTRIBUTES where;
    InitializeObjectAttributes(&where, &text, OBJ_CASE_INSENSITIVE, root, nullptr);
    IO_STATUS_BLOCK io{};
    HANDLE h = nullptr;
    const NTSTATUS s = nt.createFile(&h, access | SYNCHRONIZE, &where, &io, nullptr, 0, share, FILE_OPEN,
                                     options | FILE_SYNCHRONOUS_IO_NONALERT | FILE_OPEN_REPARSE_POINT,
                                     nullptr, 0);
    if (s < 0) return FromStatus(s);
    out = Handle(h);
    return Outcome::Ok();
}

// A plain file on a disk: a folder, a link or junction, a device or a pipe is refused.
Outcome RegularFacts(HANDLE h, BY_HANDLE_FILE_INFORMATION& info) {
    SetLastError(ERROR_SUCCESS);
    if (GetFileType(h) != FILE_TYPE_DISK) {
        const DWORD error = GetLastError();
        if (error != ERROR_SUCCESS) return FromError(error);
        return Fail(Fault::NotRegular);
    }
    if (!GetFileInformationByHandle(h, &info)) return FromLastError();
    if (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
        return Fail(Fault::NotRegular);
    return Outcome::Ok();
}

class Win32OpenFile final : public OpenFile {
public:
    Win32OpenFile(Handle h, bool sparse) : h_(std::move(h)), sparse_(sparse) {}

    Outcome Length(std::int64_t& length) override {
        if (!h_) return Fail(Fault::Other, ERROR_INVALID_HANDLE);
        LARGE_INTEGER size{};
        if (!GetFileSizeEx(h_.get(), &size)) return FromLastError();
        length = size.QuadPart;
        return Outcome::Ok();
    }

    Outcome WriteAt(std::int64_t offset, const char* data, std::size_t size,
                    std::size_t& written) override {
        written = 0;
        if (!h_) return Fail(Fault::Other, ERROR_INVALID_HANDLE);
        if (offset < 0) return Fail(Fault::Other, ERROR_NEGATIVE_SEEK);
        // WriteFile takes a 32-bit count; stay well inside it.
        constexpr std::size_t kChunk = std::size_t{1} << 30;
        // Placed by the file pointer, not by an OVERLAPPED: Wine queues a completion
        // for every write given one, a round trip to its server per block.
        LARGE_INTEGER at;
        at.QuadPart = offset;
        if (!SetFilePointerEx(h_.get(), at, nullptr, FILE_BEGIN)) return FromLastError();
        while (written < size) {
            const auto chunk = static_cast<DWORD>(std::min(size - written, kChunk));
            DWORD done = 0;
            if (!WriteFile(h_.get(), data + written, chunk, &done, nullptr)) return FromLastError();
            if (done == 0) return Fail(Fault::Io, ERROR_WRITE_FAULT);  // would loop forever
            written += done;
        }
        return Outcome::Ok();
    }

    Outcome Flush() override {
        if (!h_) return Fail(Fault::Other, ERROR_INVALID_HANDLE);
        if (!FlushFileBuffers(h_.get())) return FromLastError();
        return Outcome::Ok();
    }

    Outcome NextData(std::int64_t from, std::int64_t end, std::int64_t& start,
                     std::int64_t& stop) override {
        start = stop = end;
        if (!h_) return Fail(Fault::Other, ERROR_INVALID_HANDLE);
        if (from >= end) return Outcome::Ok();
        // Only a sparse file has holes; the query needs the right to read.
        if (sparse_ && !reader_) {
            reader_ = Handle(ReOpenFile(h_.get(), FILE_READ_DATA, kShareAll, 0));
            if (!reader_) sparse_ = false;
        }
        if (!sparse_) {
            start = from;
            stop = end;
            return Outcome::Ok();
        }
        FILE_ALLOCATED_RANGE_BUFFER asked{}, first{};
        asked.FileOffset.QuadPart = from;
        asked.Length.QuadPart = end - from;
        DWORD got = 0;
        if (!DeviceIoControl(reader_.get(), FSCTL_QUERY_ALLOCATED_RANGES, &asked, sizeof asked, &first,
                             sizeof first, &got, nullptr)) {
            const DWORD error = GetLastError();
            if (error == ERROR_MORE_DATA) {
                got = sizeof first;  // more runs follow the first
            } else if (error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED ||
                       error == ERROR_INVALID_PARAMETER) {
                sparse_ = false;  // the volume tells no holes
                start = from;
                stop = end;
                return Outcome::Ok();
            } else {
                return FromError(error);
            }
        }
        if (got < sizeof first) return Outcome::Ok();  // no data left
        start = std::max<std::int64_t>(first.FileOffset.QuadPart, from);
        stop = std::min<std::int64_t>(first.FileOffset.QuadPart + first.Length.QuadPart, end);
        if (start >= stop) start = stop = end;
        return Outcome::Ok();
    }

    Outcome StartWriteOut(std::int64_t, std::int64_t, bool& started) override {
        // No write-out of a part of a file here: flushes pace the run.
        started = false;
        return h_ ? Outcome::Ok() : Fail(Fault::Other, ERROR_INVALID_HANDLE);
    }

    Outcome AwaitWriteOut(std::int64_t, std::int64_t) override { return Flush(); }

    Outcome Where(Layout& layout) override {
        if (!h_) return Fail(Fault::Other, ERROR_INVALID_HANDLE);
        return FileLayout(h_.get(), layout, &host_);
    }

    Outcome Close() override {
        if (!h_) return Outcome::Ok();
        (void)reader_.Close();
        if (!h_.Close()) return FromLastError();
        return Outcome::Ok();
    }

private:
    Handle h_;
    bool sparse_;
    Handle reader_;  // the same file opened for reading, for the query of its data
    HostKind host_;  // the layout's file system, asked of Wine's host once
};

}  // namespace

FileId IdOf(const BY_HANDLE_FILE_INFORMATION& info) {
    return FileId{info.dwVolumeSerialNumber,
                  (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

Outcome Win32Folder::Confirm(HANDLE file, const std::wstring& name, const FileId* id,
                             BY_HANDLE_FILE_INFORMATION& info, bool byPath) {
    if (Outcome o = RegularFacts(file, info); !o) return o;
    if (id && !(IdOf(info) == *id)) return Fail(Fault::Changed);
    // The name the system now keeps for the file is the one that a later step by
    // name (a rename, the Recycle Bin) goes through. Under Wine it is where a link
    // led, or the folder's old place when the folder was moved since it was held.
    const std::wstring kept = ObjectName(file);
    if (kept.empty() || native_.empty()) return Fail(Fault::Changed);
    if (kept != Join(native_, name)) {
        // The folder still answers to the name it had: the name itself leads elsewhere.
        Handle again;
        BY_HANDLE_FILE_INFORMATION folder{};
        if (NtOpen(nullptr, native_, FILE_READ_ATTRIBUTES, kShareAll, FILE_DIRECTORY_FILE, again) &&
            GetFileInformationByHandle(again.get(), &folder) && IdOf(folder) == id_)
            return Fail(Fault::NotRegular);
        return Fail(Fault::Changed);
    }
    if (byPath) return Outcome::Ok();
    // And that name leads to this very file now.
    Handle byName;
    BY_HANDLE_FILE_INFORMATION named{};
    if (!NtOpen(nullptr, kept, FILE_READ_ATTRIBUTES, kShareAll, FILE_NON_DIRECTORY_FILE, byName) ||
        !GetFileInformationByHandle(byName.get(), &named) || !(IdOf(named) == IdOf(info)))
        return Fail(Fault::Changed);
    return Outcome::Ok();
}

Outcome Win32Folder::Open(const std::string& name, ACCESS_MASK access, ULONG share, ULONG options,
                          const FileId* id, Handle& file, BY_HANDLE_FILE_INFORMATION* info) {
    std::wstring wide;
    if (Outcome o = CheckName(name, wide); !o) return o;
    Handle h;
    if (Outcome o = NtOpen(h_.get(), wide, access | FILE_READ_ATTRIBUTES, share, options, h); !o) {
        // A folder opened as a file, or a link to one.
        if (o.code == ERROR_ACCESS_DENIED || o.code == ERROR_DIRECTORY ||
            o.code == kDirectoryNotSupported) {
            Handle probe;
            BY_HANDLE_FILE_INFORMATION facts{};
            if (NtOpen(h_.get(), wide, FILE_READ_ATTRIBUTES, kShareAll, 0, probe) &&
                !RegularFacts(probe.get(), facts))
                return Fail(Fault::NotRegular);
        }
        return o;
    }
    BY_HANDLE_FILE_INFORMATION facts{};
    if (Outcome o = Confirm(h.get(), wide, id, facts); !o) return o;
    if (info) *info = facts;
    file = std::move(h);
    return Outcome::Ok();
}

Outcome Win32Folder::Inspect(const std::string& name, FileFacts& facts) {
    Handle h;
    BY_HANDLE_FILE_INFORMATION info{};
    // Not limited to files: a folder opens too, so that it is told apart and refused.
    if (Outcome o = Open(name, 0, kShareAll, 0, nullptr, h, &info); !o) return o;
    facts.id = IdOf(info);
    facts.links = info.nNumberOfLinks ? info.nNumberOfLinks : 1;
    return Outcome::Ok();
}

Outcome Win32Folder::SetAttributes(const std::string& name, const FileId& id, DWORD attributes,
                                   DWORD* previous) {
    Handle h;
    BY_HANDLE_FILE_INFORMATION info{};
    Outcome o = Open(name, FILE_WRITE_ATTRIBUTES, kShareAll, FILE_NON_DIRECTORY_FILE, &id, h, &info);
    // Wine opens the host file for writing to grant that right, which the mode of a
    // read-only file refuses even to its owner; its own SetFileAttributes changes
    // the attributes through a handle without it, and so does this.
    if (!o && o.fault == Fault::Denied && Nt().wine)
        o = Open(name, 0, kShareAll, FILE_NON_DIRECTORY_FILE, &id, h, &info);
    if (!o) return o;
    if (previous) *previous = info.dwFileAttributes;
    FILE_BASIC_INFO basic{};  // times of zero are left as they are
    basic.FileAttributes = attributes;
    if (!SetFileInformationByHandle(h.get(), FileBasicInfo, &basic, sizeof basic)) return FromLastError();
    return Outcome::Ok();
}

Outcome Win32Folder::MakeWritable(const std::string& name, const FileId& id, std::uint32_t& previous) {
    DWORD had = 0;
    if (Outcome o = SetAttributes(name, id, FILE_ATTRIBUTE_ARCHIVE, &had); !o) return o;
    previous = had;
    return Outcome::Ok();
}

Outcome Win32Folder::RestoreAttributes(const std::string& name, const FileId& id,
                                       std::uint32_t previous) {
    // Only the attributes that can be set; none of them means "normal".
    constexpr DWORD settable = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                               FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                               FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE |
                               FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD attributes = previous & settable;
    // Wine keeps the attributes beyond read-only in an extended attribute of the host
    // file, which it writes after it has made the file read-only; an ordinary user may
    // not write one then, and hidden and system would be lost. Those first.
    const DWORD others = attributes & ~DWORD{FILE_ATTRIBUTE_READONLY};
    if (Nt().wine && others != attributes && others != 0)
        if (Outcome o = SetAttributes(name, id, others, nullptr); !o) return o;
    return SetAttributes(name, id, attributes ? attributes : FILE_ATTRIBUTE_NORMAL, nullptr);
}

Outcome Win32Folder::RenameNoReplace(const std::string& from, const std::string& to,
                                     const FileId& id) {
    std::wstring target;
    if (Outcome o = CheckName(to, target); !o) return o;
    Handle h;
    // Write access for the flush that makes the new name durable.
    if (Outcome o = Open(from, DELETE | FILE_WRITE_DATA, kShareAll, FILE_NON_DIRECTORY_FILE, &id, h); !o)
        return o;

    // The new name is given relative to the held folder, and never replaces.
    const StructBuffer<FILE_RENAME_INFO> buffer(sizeof(FILE_RENAME_INFO) +
                                                target.size() * sizeof(wchar_t));
    FILE_RENAME_INFO* rename = buffer.get();
    rename->ReplaceIfExists = FALSE;
    rename->RootDirectory = h_.get();
    rename->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
    std::copy(target.begin(), target.end(), rename->FileName);
    IO_STATUS_BLOCK io{};
    const NTSTATUS s = Nt().setInformationFile(h.get(), &io, rename,
                                               static_cast<ULONG>(buffer.size()), kFileRenameInformation);
    if (s < 0) return FromStatus(s);
    // NTFS logs the rename with the file's metadata, which the file's flush commits;
    // under Wine the folder's own flush is what writes the new name (fsync).
    // Renamed from here on, whatever the flushes say.
    if (!FlushFileBuffers(h.get())) return Fail(Fault::NotDurable, static_cast<int>(GetLastError()));
    if (flushable_ && !FlushFileBuffers(h_.get())) {
        const DWORD error = GetLastError();
        if (error != ERROR_INVALID_FUNCTION && error != ERROR_ACCESS_DENIED)
            return Fail(Fault::NotDurable, static_cast<int>(error));
    }
    return Outcome::Ok();
}

Outcome Win32Folder::OpenForOverwrite(const std::string& name, const FileId& id,
                                      std::unique_ptr<OpenFile>& file) {
    Handle h;
    BY_HANDLE_FILE_INFORMATION info{};
    if (Outcome o = Open(name, GENERIC_WRITE, FILE_SHARE_READ, FILE_NON_DIRECTORY_FILE, &id, h, &info); !o)
        return o;
    file = std::make_unique<Win32OpenFile>(std::move(h),
                                           (info.dwFileAttributes & FILE_ATTRIBUTE_SPARSE_FILE) != 0);
    return Outcome::Ok();
}

Outcome Win32Folder::CheckPathReaches(const std::string& name, const FileId& id, std::string& path) {
    std::wstring wide;
    if (Outcome o = CheckName(name, wide); !o) return o;
    // As the shell will reach it: the folder's path is still this very folder, and
    // the name in it this file. Together they say what the held handle would say of
    // the name, which is asked only to tell why the path does not reach the file.
    auto why = [&](Outcome byPath) {
        Handle held;
        if (Outcome o = Open(name, 0, kShareAll, FILE_NON_DIRECTORY_FILE, &id, held); !o) return o;
        return byPath;
    };
    Handle folder(CreateFileW(Verbatim(wide_).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                              nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!folder) return why(FromLastError());
    if (!GetFileInformationByHandle(folder.get(), &info) || !(IdOf(info) == id_) ||
        ObjectName(folder.get()) != native_)
        return why(Fail(Fault::Changed));
    Handle byPath(CreateFileW(Verbatim(Join(wide_, wide)).c_str(), FILE_READ_ATTRIBUTES, kShareAll,
                              nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!byPath) return why(FromLastError());
    if (Outcome o = Confirm(byPath.get(), wide, &id, info, true); !o) return why(o);
    path = path_;
    if (path.empty() || path.back() != '\\') path.push_back('\\');
    path += name;
    return Outcome::Ok();
}

Outcome Win32Files::OpenFolder(const std::string& path, std::unique_ptr<Folder>& folder) {
    std::wstring wide;
    if (Outcome o = CheckFolderPath(path, wide); !o) return o;
    constexpr DWORD access = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
    constexpr DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT;
    // With the right to add files where it is granted, so that the folder's entries
    // can be flushed after a rename.
    bool flushable = true;
    Handle h(CreateFileW(Verbatim(wide).c_str(), access | FILE_ADD_FILE, kShareAll, nullptr, OPEN_EXISTING,
                         flags, nullptr));
    if (!h && GetLastError() == ERROR_ACCESS_DENIED) {
        flushable = false;
        h = Handle(CreateFileW(Verbatim(wide).c_str(), access, kShareAll, nullptr, OPEN_EXISTING, flags,
                               nullptr));
    }
    if (!h) {
        const DWORD error = GetLastError();
        return FromError(error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : error);
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h.get(), &info)) return FromLastError();
    // A junction or link as the folder itself would lead the steps somewhere else.
    if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return Fail(Fault::BadName, ERROR_DIRECTORY);
    const std::wstring native = ObjectName(h.get());
    if (native.empty()) return Fail(Fault::Unavailable, ERROR_INVALID_HANDLE);
    // Wine shows a Linux link to a folder as the folder it leads to; the system's
    // name for it then differs from its parent's name and the last component.
    const std::size_t cut = wide.find_last_of(L'\\');
    if (cut != std::wstring::npos && cut + 1 < wide.size()) {
        // A drive's root keeps its separator.
        const std::wstring up = cut == 2 && wide[1] == L':' ? wide.substr(0, 3) : wide.substr(0, cut);
        Handle parent(CreateFileW(Verbatim(up).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                  OPEN_EXISTING, flags, nullptr));
        const std::wstring above = parent ? ObjectName(parent.get()) : std::wstring();
        if (above.empty() || native != Join(above, wide.substr(cut + 1)))
            return Fail(Fault::BadName, ERROR_CANT_ACCESS_FILE);
    }
    folder = std::make_unique<Win32Folder>(path, std::move(wide), std::move(h), IdOf(info), native,
                                           flushable);
    return Outcome::Ok();
}

std::string Win32Files::DisplayName(const std::string& name) const {
    if (name.empty()) return {};
    const int size = static_cast<int>(name.size());
    const int n = MultiByteToWideChar(CP_ACP, 0, name.data(), size, nullptr, 0);
    if (n <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, name.data(), size, wide.data(), n);
    const int m = WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
    if (m <= 0) return {};
    std::string utf8(static_cast<std::size_t>(m), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, utf8.data(), m, nullptr, nullptr);
    return utf8;
}

}  // namespace zk::win32
