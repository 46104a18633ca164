#include "platform/linux/files_linux.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/linux/folders_linux.h"
#include "platform/linux/layout_linux.h"
#include "platform/linux/owners_linux.h"

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace zk::linuxfs {

static_assert(sizeof(off_t) == 8, "positions past 2 GiB need a 64-bit off_t");

namespace {

// A path holding a NUL would reach the system cut short, naming another file.
bool Expressible(const std::string& path) {
    return !path.empty() && path.find('\0') == std::string::npos;
}

Outcome BadPath(const std::string& path) {
    return path.empty() ? Fail(Fault::NotFound, ENOENT) : Fail(Fault::BadName, EINVAL);
}

std::string ProcPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// What fd is must be a regular file, and when `expected` is given, that very one.
Outcome Check(int fd, const FileId* expected, struct stat& st) {
    if (::fstat(fd, &st) != 0) return ErrnoFault(errno);
    if (!S_ISREG(st.st_mode)) return Fail(Fault::NotRegular);
    FileId id;
    if (Outcome o = FileIdentity(fd, "", AT_EMPTY_PATH, id); !o) return o;
    if (expected && !(id == *expected)) return Fail(Fault::Changed);
    return Outcome::Ok();
}

class LinuxOpenFile final : public OpenFile {
public:
    explicit LinuxOpenFile(Fd fd) : fd_(std::move(fd)) {}

    Outcome Length(std::int64_t& length) override {
        if (!fd_) return Fail(Fault::Other, EBADF);
        struct stat st {};
        if (::fstat(fd_.get(), &st) != 0) return ErrnoFault(errno);
        length = static_cast<std::int64_t>(st.st_size);
        return Outcome::Ok();
    }

    Outcome WriteAt(std::int64_t offset, const char* data, std::size_t size,
                    std::size_t& written) override {
        written = 0;
        if (!fd_) return Fail(Fault::Other, EBADF);
        if (offset < 0) return Fail(Fault::Other, EINVAL);
        while (written < size) {
            const ssize_t n = ::pwrite(fd_.get(), data + written, size - written,
                                       static_cast<off_t>(offset + static_cast<std::int64_t>(written)));
            if (n < 0) {
                if (errno == EINTR) continue;
                return ErrnoFault(errno);
            }
            if (n == 0) return Fail(Fault::Io, EIO);  // would loop forever
            written += static_cast<std::size_t>(n);
        }
        return Outcome::Ok();
    }

    Outcome Flush() override {
        if (!fd_) return Fail(Fault::Other, EBADF);
        if (::fdatasync(fd_.get()) == 0) return Outcome::Ok();
        // A file system that knows only the whole sync says EINVAL to this one.
        if (errno == EINVAL && ::fsync(fd_.get()) == 0) return Outcome::Ok();
        return ErrnoFault(errno);
    }

    Outcome NextData(std::int64_t from, std::int64_t end, std::int64_t& start,
                     std::int64_t& stop) override {
        start = stop = end;
        if (!fd_) return Fail(Fault::Other, EBADF);
        if (from >= end) return Outcome::Ok();
        const off_t data = ::lseek(fd_.get(), static_cast<off_t>(from), SEEK_DATA);
        if (data < 0) {
            if (errno == ENXIO) return Outcome::Ok();  // holes up to the end
            if (errno != EINVAL && errno != EOPNOTSUPP) return ErrnoFault(errno);
            start = from;  // no holes known here
            return Outcome::Ok();
        }
        if (data >= end) return Outcome::Ok();
        off_t hole = ::lseek(fd_.get(), data, SEEK_HOLE);
        if (hole < 0) {
            if (errno == ENXIO) return Outcome::Ok();  // cut short meanwhile
            if (errno != EINVAL && errno != EOPNOTSUPP) return ErrnoFault(errno);
            hole = static_cast<off_t>(end);
        }
        start = data;
        stop = std::min<std::int64_t>(hole, end);
        return Outcome::Ok();
    }

    Outcome StartWriteOut(std::int64_t offset, std::int64_t size, bool& started) override {
        started = false;
        if (!fd_) return Fail(Fault::Other, EBADF);
        if (::sync_file_range(fd_.get(), offset, size, SYNC_FILE_RANGE_WRITE) == 0) {
            started = true;
            return Outcome::Ok();
        }
        // Not for this file or this system: the flush does it all.
        if (errno == EINVAL || errno == ENOSYS || errno == ESPIPE || errno == EOPNOTSUPP)
            return Outcome::Ok();
        return ErrnoFault(errno);
    }

    Outcome AwaitWriteOut(std::int64_t offset, std::int64_t size) override {
        if (!fd_) return Fail(Fault::Other, EBADF);
        constexpr unsigned kAll =
            SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
        while (::sync_file_range(fd_.get(), offset, size, kAll) != 0)
            if (errno != EINTR) return ErrnoFault(errno);
        return Outcome::Ok();
    }

    Outcome Where(Layout& layout) override {
        if (!fd_) return Fail(Fault::Other, EBADF);
        return ReadLayout(fd_.get(), layout);
    }

    Outcome Close() override {
        if (const int e = fd_.Close(); e != 0) return ErrnoFault(e);
        return Outcome::Ok();
    }

private:
    Fd fd_;
};

}  // namespace

Outcome FileIdentity(int dir, const char* name, int flags, FileId& id, std::uint32_t* links,
                     bool* regular) {
    struct statx sx {};
    if (::statx(dir, name, flags | AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_INO | STATX_NLINK | STATX_BTIME,
                &sx) != 0)
        return ErrnoFault(errno);
    id.volume = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    id.index = sx.stx_ino;
    id.birth = (sx.stx_mask & STATX_BTIME)
                   ? static_cast<std::uint64_t>(sx.stx_btime.tv_sec) * 1000000000u + sx.stx_btime.tv_nsec
                   : 0;
    if (links) *links = sx.stx_nlink;
    if (regular) *regular = S_ISREG(sx.stx_mode);
    return Outcome::Ok();
}

namespace {

// One name inside the held folder: never empty, never a path, never "." or "..".
Outcome CheckName(const std::string& name) {
    if (name.empty()) return Fail(Fault::NotFound, ENOENT);
    if (name.find('\0') != std::string::npos || name.find('/') != std::string::npos ||
        name == "." || name == "..")
        return Fail(Fault::BadName, EINVAL);
    return Outcome::Ok();
}

}  // namespace

FileId FolderIdentity(const struct stat& st) {
    return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

LinuxFolder::LinuxFolder(Fd dir, std::string path) : dir_(std::move(dir)), path_(std::move(path)) {}

Outcome LinuxFolder::Held(const std::string& name, const FileId& id, Fd& held, struct stat& st) const {
    held.Reset();
    if (Outcome o = CheckName(name); !o) return o;
    Fd where(::openat(dir_.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!where) return ErrnoFault(errno);
    if (Outcome o = Check(where.get(), &id, st); !o) return o;
    held = std::move(where);
    return Outcome::Ok();
}

Outcome LinuxFolder::Identity(FileId& id) const {
    struct stat st {};
    if (::fstat(dir_.get(), &st) != 0) return ErrnoFault(errno);
    id = FolderIdentity(st);
    return Outcome::Ok();
}

Outcome LinuxFolder::Inspect(const std::string& name, FileFacts& facts) {
    if (Outcome o = CheckName(name); !o) return o;
    bool regular = false;
    FileFacts seen;
    if (Outcome o = FileIdentity(dir_.get(), name.c_str(), 0, seen.id, &seen.links, &regular); !o) return o;
    if (!regular) return Fail(Fault::NotRegular);
    seen.layer = linuxfs::LayerOf(dir_.get(), name);
    facts = seen;
    return Outcome::Ok();
}

Outcome LinuxFolder::SetMode(const std::string& name, const FileId& id, mode_t (*next)(mode_t, mode_t),
                             mode_t arg, std::uint32_t& previous) {
    Fd where;
    struct stat st {};
    if (Outcome o = Held(name, id, where, st); !o) return o;
    previous = static_cast<std::uint32_t>(st.st_mode & 07777);
    const mode_t mode = next(st.st_mode & 07777, arg);
    if (mode == (st.st_mode & 07777)) return Outcome::Ok();

    const std::string proc = ProcPath(where.get());
    if (::chmod(proc.c_str(), mode) == 0) return Outcome::Ok();
    int e = errno;
    if (e == ENOENT) {
        // No /proc. A read-only open of the name, checked to be the same file,
        // still never follows a link.
        Fd fd(::openat(dir_.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (!fd) return ErrnoFault(errno);
        struct stat now {};
        if (Outcome o = Check(fd.get(), &id, now); !o) return o;
        if (::fchmod(fd.get(), mode) == 0) return Outcome::Ok();
        e = errno;
    }
    // Someone else's file that a group or other bit already lets us write is fine.
    if (e == EPERM && ::faccessat(AT_FDCWD, proc.c_str(), W_OK, AT_EACCESS) == 0)
        return Outcome::Ok();
    return ErrnoFault(e);
}

Outcome LinuxFolder::MakeWritable(const std::string& name, const FileId& id, std::uint32_t& previous) {
    // Only the owner's write bit is added; the rest of the mode stays as it was.
    return SetMode(name, id, [](mode_t m, mode_t) -> mode_t { return m | S_IWUSR; }, 0, previous);
}

Outcome LinuxFolder::RestoreAttributes(const std::string& name, const FileId& id,
                                       std::uint32_t previous) {
    std::uint32_t now = 0;
    return SetMode(name, id, [](mode_t, mode_t m) { return m; },
                   static_cast<mode_t>(previous & 07777), now);
}

Outcome LinuxFolder::Sync() {
    // An O_PATH descriptor cannot be synced; the folder opened through it can.
    Fd fd(::openat(dir_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd) return ErrnoFault(errno);
    // Some file systems cannot sync a folder; their names are as durable as they get.
    if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP)
        return ErrnoFault(errno);
    return Outcome::Ok();
}

Outcome MoveByLink(int fromDir, const std::string& from, int toDir, const std::string& to) {
    // A second name, then the first goes. The link fails on a taken name, so
    // nothing is replaced.
    if (::linkat(fromDir, from.c_str(), toDir, to.c_str(), 0) != 0) return ErrnoFault(errno);
    if (::unlinkat(fromDir, from.c_str(), 0) == 0) return Outcome::Ok();
    const int e = errno;
    ::unlinkat(toDir, to.c_str(), 0);  // back to the one name it had
    return ErrnoFault(e);
}

Outcome MoveAfterLook(int fromDir, const std::string& from, int toDir, const std::string& to) {
    // A name made by someone else between the look and the rename would be
    // replaced; on such volumes nothing closer exists.
    struct stat st {};
    if (::fstatat(toDir, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return Fail(Fault::Exists, EEXIST);
    if (errno != ENOENT) return ErrnoFault(errno);
    if (::renameat(fromDir, from.c_str(), toDir, to.c_str()) != 0) return ErrnoFault(errno);
    return Outcome::Ok();
}

Outcome MoveNoReplace(int fromDir, const std::string& from, int toDir, const std::string& to) {
    // Through syscall(): older C libraries have no renameat2 wrapper.
    if (::syscall(SYS_renameat2, fromDir, from.c_str(), toDir, to.c_str(), RENAME_NOREPLACE) == 0)
        return Outcome::Ok();
    const int e = errno;
    if (e != EINVAL && e != ENOSYS && e != EOPNOTSUPP) return ErrnoFault(e);
    const Outcome linked = MoveByLink(fromDir, from, toDir, to);
    // No hard links either (FAT through FUSE and the like).
    if (linked || (linked.code != EPERM && linked.code != EOPNOTSUPP && linked.code != ENOSYS &&
                   linked.code != EMLINK))
        return linked;
    return MoveAfterLook(fromDir, from, toDir, to);
}

namespace {

// A name of one repeated character with as many UTF-16 units as `from`; empty
// where none fits.
std::string Blank(const std::string& from, const std::string& to) {
    std::size_t units = 0;
    for (unsigned char c : from) {
        if ((c & 0xC0) != 0x80) ++units;  // a character begins
        if (c >= 0xF0) ++units;           // beyond the first plane: two units
    }
    for (char c : {'_', '~', '-'}) {
        std::string blank(units, c);
        if (blank != from && blank != to && blank != "." && blank != "..") return blank;
    }
    return {};
}

}  // namespace

Outcome LinuxFolder::RenameNoReplace(const std::string& from, const std::string& to, const FileId& id) {
    if (Outcome o = CheckName(to); !o) return o;
    Fd held;
    struct stat st {};
    if (Outcome o = Held(from, id, held, st); !o) return o;
    if (g_betweenLookAndMove) g_betweenLookAndMove(from);
    // Where the entry is rewritten in place, a blank name of the same length first
    // leaves nothing of the old one in it. A blank that is taken is simply skipped.
    const std::string blank = linuxfs::RewritesNamesInPlace(dir_.get()) ? Blank(from, to) : "";
    std::string through = from;
    FileId now;
    if (!blank.empty() && MoveNoReplace(dir_.get(), from, dir_.get(), blank)) {
        through = blank;
        if (!FileIdentity(dir_.get(), blank.c_str(), 0, now) || !(now == id)) {
            (void)MoveNoReplace(dir_.get(), blank, dir_.get(), from);
            return Fail(Fault::Changed);
        }
    }
    if (Outcome o = MoveNoReplace(dir_.get(), through, dir_.get(), to); !o) {
        if (through != from) (void)MoveNoReplace(dir_.get(), through, dir_.get(), from);
        return o;
    }
    // Swapped between the look and the move: put back what was moved, untouched.
    if (!FileIdentity(dir_.get(), to.c_str(), 0, now) || !(now == id)) {
        (void)MoveNoReplace(dir_.get(), to, dir_.get(), from);
        return Fail(Fault::Changed);
    }
    // The name has changed whatever the disk keeps of it.
    if (Outcome o = Sync(); !o) return Fail(Fault::NotDurable, o.code);
    return Outcome::Ok();
}

Outcome LinuxFolder::OpenForOverwrite(const std::string& name, const FileId& id,
                                      std::unique_ptr<OpenFile>& file) {
    // Never truncating; O_NONBLOCK and O_NOCTTY matter only if something other
    // than a regular file got there, which the checks then refuse.
    constexpr int kWrite = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

    // Look before opening: a device node must not even be opened for writing.
    Fd where;
    struct stat st {};
    if (Outcome o = Held(name, id, where, st); !o) return o;

    // Reopening the held file through /proc reaches that same inode, whatever the
    // name points at by now. (That entry is a link of the kernel's own, so it is
    // the one open here without O_NOFOLLOW.)
    Fd fd(::open(ProcPath(where.get()).c_str(), kWrite));
    if (!fd) {
        if (errno != ENOENT) return ErrnoFault(errno);
        fd = Fd(::openat(dir_.get(), name.c_str(), kWrite | O_NOFOLLOW));  // no /proc: the name once more
        if (!fd) return ErrnoFault(errno);
    }
    if (Outcome o = Check(fd.get(), &id, st); !o) return o;

    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return ErrnoFault(errno);
    file = std::make_unique<LinuxOpenFile>(std::move(fd));
    return Outcome::Ok();
}

Outcome LinuxFiles::OpenFolder(const std::string& path, std::unique_ptr<Folder>& folder) {
    if (!Expressible(path)) return BadPath(path);
    Fd dir(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!dir) return ErrnoFault(errno == ENOTDIR ? ENOENT : errno);
    folder = std::make_unique<LinuxFolder>(std::move(dir), path);
    return Outcome::Ok();
}

std::string LinuxFiles::DisplayName(const std::string& name) const { return ValidUtf8(name); }

}  // namespace zk::linuxfs
