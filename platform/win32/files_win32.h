#pragma once
// Files on Windows: names are bytes of the system's ANSI code page, exactly as the
// folder and file lists hand them over. A chosen file's folder is held by a handle,
// and every later step opens names relative to that handle.

#include <windows.h>

#include "platform/files.h"
#include "platform/win32/owners_win32.h"

namespace zk::win32 {

// A file's or folder's identity from what its handle says: the one rule of the folder
// listing, the click and every step (volume serial and file index).
FileId IdOf(const BY_HANDLE_FILE_INFORMATION& info);

class Win32Folder final : public Folder {
public:
    Win32Folder(std::string path, std::wstring wide, Handle h, FileId id, std::wstring nativeName,
                bool flushable)
        : path_(std::move(path)), wide_(std::move(wide)), h_(std::move(h)), id_(id),
          native_(std::move(nativeName)), flushable_(flushable) {}

    const std::string& Path() const override { return path_; }
    Outcome Identity(FileId& id) const override {
        id = id_;
        return Outcome::Ok();
    }
    Outcome Inspect(const std::string& name, FileFacts& facts) override;
    Outcome MakeWritable(const std::string& name, const FileId& id, std::uint32_t& previous) override;
    Outcome RestoreAttributes(const std::string& name, const FileId& id,
                              std::uint32_t previous) override;
    Outcome RenameNoReplace(const std::string& from, const std::string& to,
                            const FileId& id) override;
    Outcome OpenForOverwrite(const std::string& name, const FileId& id,
                             std::unique_ptr<OpenFile>& file) override;
    // SHFileOperationA, once the path is checked to reach the file (shell_win32.cpp).
    Outcome MoveToRecycleBin(const std::string& name, const FileId& id, Disposal& disposal) override;

private:
    // Just before a call that takes a path (the shell's Recycle Bin): `name` reached
    // through Path() is still the file `id` in this very folder. Gives that path.
    Outcome CheckPathReaches(const std::string& name, const FileId& id, std::string& path);
    // Opens `name` relative to the held folder; with `id`, it must still be that
    // regular file under that very name.
    Outcome Open(const std::string& name, ACCESS_MASK access, ULONG share, ULONG options,
                 const FileId* id, Handle& file, BY_HANDLE_FILE_INFORMATION* info = nullptr);
    // `byPath`: the file was just opened by the very path the next step takes, its
    // folder checked to be this one: the system's name for it is not opened again.
    Outcome Confirm(HANDLE file, const std::wstring& name, const FileId* id,
                    BY_HANDLE_FILE_INFORMATION& info, bool byPath = false);
    Outcome SetAttributes(const std::string& name, const FileId& id, DWORD attributes,
                          DWORD* previous);

    std::string path_;     // as the lists gave it
    std::wstring wide_;    // the same, in UTF-16, without a trailing separator
    Handle h_;
    FileId id_;            // the folder's own identity
    std::wstring native_;  // the system's name for the folder when it was opened
    bool flushable_;       // held with the right to add files, which a flush needs
};

class Win32Files final : public Files {
public:
    char Separator() const override { return '\\'; }
    Outcome OpenFolder(const std::string& path, std::unique_ptr<Folder>& folder) override;
    std::string DisplayName(const std::string& name) const override;
};

}  // namespace zk::win32
