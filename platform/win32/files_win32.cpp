#include "platform/win32/files_win32.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/win32/win32_fault.h"
#include "platform/win32/win32_handle.h"

namespace zk::win32 {

namespace {

std::wstring Widen(const std::string& text, UINT codePage, DWORD flags, bool& ok) {
    ok = true;
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int n = MultiByteToWideChar(codePage, flags, text.data(), size, nullptr, 0);
    if (n <= 0) {
        ok = false;
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(codePage, flags, text.data(), size, wide.data(), n);
    return wide;
}

// The file list spells a character that the ANSI code page cannot hold as '?'.
// No file can carry '?' or '*' in its name, and a path that holds them must not
// reach the system, whose best-fit rules could lead it to some other file.
Outcome CheckPath(const std::string& path) {
    bool ok = false;
    const std::wstring wide = Widen(path, CP_ACP, MB_ERR_INVALID_CHARS, ok);
    if (!ok) return Fail(Fault::BadName, ERROR_NO_UNICODE_TRANSLATION);
    std::size_t start = 0;
    // The "\\?\" and "\\.\" prefixes are the one place where '?' is the system's own.
    if (wide.size() >= 4 && wide[0] == L'\\' && wide[1] == L'\\' &&
        (wide[2] == L'?' || wide[2] == L'.') && wide[3] == L'\\')
        start = 4;
    if (wide.find_first_of(L"?*", start) != std::wstring::npos)
        return Fail(Fault::BadName, ERROR_INVALID_NAME);
    return Outcome::Ok();
}

// Only a plain file on a disk: a folder, a link or junction, a device or a pipe is
// refused. Fills id when it is one.
Outcome RegularIdentity(HANDLE h, FileId& id) {
    SetLastError(ERROR_SUCCESS);
    if (GetFileType(h) != FILE_TYPE_DISK) {
        const DWORD error = GetLastError();
        if (error != ERROR_SUCCESS) return FromError(error);
        return Fail(Fault::NotRegular);
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h, &info)) return FromLastError();
    if (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
        return Fail(Fault::NotRegular);
    id.volume = info.dwVolumeSerialNumber;
    id.index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    return Outcome::Ok();
}

class Win32OpenFile final : public OpenFile {
public:
    explicit Win32OpenFile(Handle h) : h_(std::move(h)) {}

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
        while (written < size) {
            const auto at = static_cast<std::uint64_t>(offset) + written;
            OVERLAPPED where{};
            where.Offset = static_cast<DWORD>(at);
            where.OffsetHigh = static_cast<DWORD>(at >> 32);
            const auto chunk = static_cast<DWORD>(std::min(size - written, kChunk));
            DWORD done = 0;
            if (!WriteFile(h_.get(), data + written, chunk, &done, &where)) return FromLastError();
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

    Outcome Close() override {
        if (!h_) return Outcome::Ok();
        if (!h_.Close()) return FromLastError();
        return Outcome::Ok();
    }

private:
    Handle h_;
};

}  // namespace

Outcome Win32Files::Inspect(const std::string& path, FileId& id) {
    if (Outcome o = CheckPath(path); !o) return o;
    // Backup semantics opens a folder too, so that it can be told apart and refused.
    Handle h(CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                         nullptr));
    if (!h) return FromLastError();
    return RegularIdentity(h.get(), id);
}

Outcome Win32Files::MakeWritable(const std::string& path, std::uint32_t& previous) {
    if (Outcome o = CheckPath(path); !o) return o;
    const DWORD had = GetFileAttributesA(path.c_str());
    if (had == INVALID_FILE_ATTRIBUTES) return FromLastError();
    previous = had;
    if (!SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_ARCHIVE)) return FromLastError();
    return Outcome::Ok();
}

Outcome Win32Files::RestoreAttributes(const std::string& path, std::uint32_t previous) {
    if (Outcome o = CheckPath(path); !o) return o;
    // Only the attributes SetFileAttributes takes; none of them means "normal".
    constexpr DWORD settable = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                               FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                               FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE |
                               FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD attributes = previous & settable;
    if (!SetFileAttributesA(path.c_str(), attributes ? attributes : FILE_ATTRIBUTE_NORMAL))
        return FromLastError();
    return Outcome::Ok();
}

Outcome Win32Files::RenameNoReplace(const std::string& from, const std::string& to) {
    if (Outcome o = CheckPath(from); !o) return o;
    if (Outcome o = CheckPath(to); !o) return o;
    // No MOVEFILE_REPLACE_EXISTING, no MOVEFILE_COPY_ALLOWED: a taken name fails,
    // and the file never leaves its volume as a copy.
    if (!MoveFileExA(from.c_str(), to.c_str(), 0)) return FromLastError();
    return Outcome::Ok();
}

Outcome Win32Files::OpenForOverwrite(const std::string& path, const FileId& expected,
                                     std::unique_ptr<OpenFile>& file) {
    if (Outcome o = CheckPath(path); !o) return o;
    Handle h(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!h) return FromLastError();
    FileId id;
    if (Outcome o = RegularIdentity(h.get(), id); !o) return o;
    if (!(id == expected)) return Fail(Fault::Changed);
    file = std::make_unique<Win32OpenFile>(std::move(h));
    return Outcome::Ok();
}

std::string Win32Files::DisplayName(const std::string& name) const {
    bool ok = false;
    const std::wstring wide = Widen(name, CP_ACP, 0, ok);
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string utf8(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), n, nullptr, nullptr);
    return utf8;
}

}  // namespace zk::win32
