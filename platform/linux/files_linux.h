#pragma once
// Files on Linux: names are raw bytes, every step after the user's click works
// inside the held folder's descriptor, nothing is ever written through a link or
// into anything but a regular file, and sizes are 64-bit.

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <string>

#include "platform/files.h"
#include "platform/linux/errno_linux.h"
#include "platform/linux/owners_linux.h"

namespace zk::linuxfs {

class LinuxFolder final : public Folder {
public:
    // Holds dir, an O_PATH descriptor of the folder.
    LinuxFolder(Fd dir, std::string path);

    const std::string& Path() const override { return path_; }
    Outcome Identity(FileId& id) const override;
    Outcome Inspect(const std::string& name, FileFacts& facts) override;
    Outcome MakeWritable(const std::string& name, const FileId& id, std::uint32_t& previous) override;
    Outcome RestoreAttributes(const std::string& name, const FileId& id,
                              std::uint32_t previous) override;
    Outcome RenameNoReplace(const std::string& from, const std::string& to, const FileId& id) override;
    Outcome OpenForOverwrite(const std::string& name, const FileId& id,
                             std::unique_ptr<OpenFile>& file) override;
    // The freedesktop.org Trash, worked inside this folder (trash_linux.cpp).
    Outcome MoveToRecycleBin(const std::string& name, const FileId& id, Disposal& disposal) override;

private:
    // Makes the folder's names durable.
    Outcome Sync();
    // An O_PATH descriptor of `name`, checked to be the regular file `id`.
    Outcome Held(const std::string& name, const FileId& id, Fd& held, struct stat& st) const;
    // The folder's path as the system knows it now: never the listed path when that
    // may name another folder by now.
    Outcome WhereIs(std::string& path) const;
    Outcome SetMode(const std::string& name, const FileId& id, mode_t (*next)(mode_t, mode_t),
                    mode_t arg, std::uint32_t& previous);
    Fd dir_;
    std::string path_;
};

class LinuxFiles final : public Files {
public:
    char Separator() const override { return '/'; }
    Outcome OpenFolder(const std::string& path, std::unique_ptr<Folder>& folder) override;
    std::string DisplayName(const std::string& name) const override;
};

// A folder's identity from its status: what the folder listing records with the
// names it read and what the held folder answers at the click. One rule for both, or
// every click fails as a changed folder.
FileId FolderIdentity(const struct stat& st);

// The identity of dir/name (links not followed; with AT_EMPTY_PATH and "", of dir
// itself), with the birth time where the file system keeps one.
Outcome FileIdentity(int dir, const char* name, int flags, FileId& id,
                     std::uint32_t* links = nullptr, bool* regular = nullptr);

// Runs between the look at a name and its move (the rename, the Trash), where
// another program could swap the file: a test puts the swap there. Empty otherwise.
inline std::function<void(const std::string& name)> g_betweenLookAndMove;

// Moves from (in fromDir) to to (in toDir) and never replaces a taken name: by
// RENAME_NOREPLACE, else a hard link then unlink, else a look then a rename on
// file systems that know neither.
Outcome MoveNoReplace(int fromDir, const std::string& from, int toDir, const std::string& to);
// Its two ways for volumes without RENAME_NOREPLACE.
Outcome MoveByLink(int fromDir, const std::string& from, int toDir, const std::string& to);
Outcome MoveAfterLook(int fromDir, const std::string& from, int toDir, const std::string& to);

}  // namespace zk::linuxfs
