// The freedesktop.org Trash, written by hand so that every step works on the held
// folder's descriptor and on the chosen file's identity: no path is resolved
// again between the user's click and the file's arrival in the Trash.

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/statfs.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/files_linux.h"
#include "platform/linux/layout_linux.h"
#include "platform/linux/owners_linux.h"
#include "platform/linux/shell_linux.h"
#include "platform/linux/sys_linux.h"
#include "platform/common/mountinfo.h"

namespace zk::linuxfs {

namespace {

// Mounts whose files no desktop Trash takes, as file managers judge them.
bool SystemInternal(std::string_view type) {
    for (std::string_view t : {"tmpfs", "ramfs", "devtmpfs", "proc", "sysfs", "devpts", "cgroup",
                               "cgroup2", "debugfs", "tracefs", "securityfs", "pstore", "mqueue",
                               "hugetlbfs", "configfs", "fusectl", "bpf", "autofs", "rpc_pipefs",
                               "efivarfs", "squashfs"})
        if (type == t) return true;
    return false;
}

// Why a volume has no Trash (Fault::Unavailable's code).
constexpr int kNoTrashHere = EXDEV;   // none is there and none can be made
constexpr int kTrashRefused = EPERM;  // the one there is another user's, or a link

// A folder of ours below `at`, made when missing; never a link, never someone
// else's: those are refused with kTrashRefused.
Outcome PrivateFolder(int at, const char* name, Fd& out) {
    if (::mkdirat(at, name, 0700) != 0 && errno != EEXIST) return ErrnoFault(errno);
    // Looked at before it is opened: another user's folder may not even open.
    struct stat seen {};
    if (::fstatat(at, name, &seen, AT_SYMLINK_NOFOLLOW) != 0) return ErrnoFault(errno);
    if (!S_ISDIR(seen.st_mode) || seen.st_uid != ::geteuid()) return Fail(Fault::Denied, kTrashRefused);
    Fd d(::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!d) {
        if (errno == ELOOP || errno == ENOTDIR) return Fail(Fault::Denied, kTrashRefused);
        return ErrnoFault(errno);
    }
    struct stat st {};
    if (::fstat(d.get(), &st) != 0) return ErrnoFault(errno);
    if (st.st_uid != ::geteuid()) return Fail(Fault::Denied, kTrashRefused);
    out = std::move(d);
    return Outcome::Ok();
}

// Folders on the way to the home Trash, made as needed (XDG_DATA_HOME may not exist).
Outcome MakePath(const std::string& path, Fd& out) {
    Fd at(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (::mkdirat(at.get(), part.c_str(), 0700) != 0 && errno != EEXIST) return ErrnoFault(errno);
        Fd next(::openat(at.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!next) return ErrnoFault(errno);
        at = std::move(next);
    }
    out = std::move(at);
    return Outcome::Ok();
}

struct Bin {
    Fd files, info;
    std::string top;  // the volume's top folder for relative Path= values; empty: home
};

Outcome Open(Fd& trash, Bin& bin) {
    if (Outcome o = PrivateFolder(trash.get(), "files", bin.files); !o) return o;
    return PrivateFolder(trash.get(), "info", bin.info);
}

// The home Trash; empty when no home is known. A relative XDG_DATA_HOME or HOME is
// invalid (freedesktop's XDG Base Directory rules): ignored, the account's home taken.
std::string HomeTrash() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        return std::string(data) + "/Trash";
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h == '/') {
        home = h;
    } else {
        struct passwd entry {};
        struct passwd* found = nullptr;
        std::vector<char> buffer(16384);
        if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
            found->pw_dir && found->pw_dir[0] == '/')
            home = found->pw_dir;
    }
    if (home.empty()) return {};
    if (home.back() != '/') home.push_back('/');
    return home + ".local/share/Trash";
}

// The mount that the file open as fd lies on: by its mount id where the system tells
// it (btrfs lists another device number in the mount table than its files have),
// else the first mount of its device. False without a mount table (no /proc).
bool MountOf(int fd, dev_t dev, MountLine& mount) {
    LocalSys sys;
    std::vector<MountLine> mounts;
    if (!ReadMountTable(sys, mounts)) return false;
    const MountLine* found = nullptr;
    struct statx sx {};
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &sx) == 0 &&
        (sx.stx_mask & STATX_MNT_ID))
        found = MountWithId(mounts, static_cast<unsigned>(sx.stx_mnt_id));
    if (!found) found = MountOfDevice(mounts, ::major(dev), ::minor(dev));
    if (!found) return false;
    mount = *found;
    return true;
}

// The folder's place from its descriptor alone, for a system without /proc: ".."
// after "..", each step's name found in its parent by identity. `top` gets the
// highest of these folders on device `dev` (the volume's top), `topFd` it open.
bool WalkUp(int dir, dev_t dev, std::string& path, std::string& top, Fd& topFd) {
    Fd here(::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!here) return false;
    std::vector<std::string> names;  // from the folder up
    std::size_t topLevel = 0;        // names above the top: names.size() - topLevel
    bool onDev = true;
    Fd highest;
    for (int depth = 0; depth < 4096; ++depth) {
        struct stat st {};
        if (::fstat(here.get(), &st) != 0) return false;
        if (onDev && st.st_dev == dev) {
            topLevel = names.size();
            highest = Fd(::dup(here.get()));
        } else {
            onDev = false;
        }
        Fd up(::openat(here.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat above {};
        if (!up || ::fstat(up.get(), &above) != 0) return false;
        if (above.st_dev == st.st_dev && above.st_ino == st.st_ino) {  // the root
            std::string all;
            for (auto it = names.rbegin(); it != names.rend(); ++it) all += "/" + *it;
            path = all.empty() ? "/" : all;
            std::string upper;
            for (std::size_t i = names.size(); i > topLevel; --i) upper += "/" + names[i - 1];
            top = upper.empty() ? "/" : upper;
            if (!highest) return false;
            topFd = std::move(highest);
            return true;
        }
        Fd copy(::dup(up.get()));
        const DirStream listing(copy ? ::fdopendir(copy.get()) : nullptr);
        if (!listing) return false;
        (void)copy.Release();  // the stream closes it now
        bool found = false;
        while (const dirent* e = ::readdir(listing.get())) {
            const std::string_view n = e->d_name;
            if (n == "." || n == "..") continue;
            // A mount point lists the inode under it, not the mounted folder's.
            if (e->d_ino != st.st_ino && above.st_dev == st.st_dev) continue;
            struct stat seen {};
            if (::fstatat(up.get(), e->d_name, &seen, AT_SYMLINK_NOFOLLOW) == 0 &&
                seen.st_dev == st.st_dev && seen.st_ino == st.st_ino) {
                names.emplace_back(n);
                found = true;
                break;
            }
        }
        if (!found) return false;
        here = std::move(up);
    }
    return false;
}

// The Trash for the file open as fd, on device `dev`: the home one on the home's
// volume, else the volume's own under its top folder. Fails with Unavailable when
// the volume has none (system mounts, a btrfs subvolume that is not mounted on its own).
Outcome FindBin(int fd, int dir, dev_t dev, Bin& bin) {
    // The home Trash's volume is that of its nearest folder that exists.
    const std::string home = HomeTrash();
    struct stat st {};
    if (!home.empty()) {
        std::string probe = home;
        while (::stat(probe.c_str(), &st) != 0 && probe.size() > 1) {
            const std::size_t cut = probe.rfind('/');
            probe.resize(cut == std::string::npos || cut == 0 ? 1 : cut);
        }
        if (st.st_dev == dev) {
            Fd homeTrash;
            if (Outcome o = MakePath(home, homeTrash); !o)
                return o.fault == Fault::Unavailable ? Fail(Fault::Other, o.code) : o;
            return Open(homeTrash, bin);
        }
    }

    Fd top;
    MountLine mount;
    if (MountOf(fd, dev, mount)) {
        if (SystemInternal(mount.type)) return Fail(Fault::Unavailable, kNoTrashHere);
        top = Fd(::open(mount.point.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!top) return ErrnoFault(errno);
        // A folder mounted over the point hides the volume: no Trash of its own there.
        if (::fstat(top.get(), &st) != 0 || st.st_dev != dev)
            return Fail(Fault::Unavailable, kNoTrashHere);
        bin.top = mount.point;
    } else {
        // No mount table (no /proc): the volume's top is found by walking up.
        struct statfs fs {};
        if (::fstatfs(fd, &fs) == 0 &&
            SystemInternal(KindName(static_cast<unsigned long>(fs.f_type), "")))
            return Fail(Fault::Unavailable, kNoTrashHere);
        std::string path;
        if (!WalkUp(dir, dev, path, bin.top, top)) return Fail(Fault::Unavailable, kNoTrashHere);
    }
    const std::string uid = std::to_string(::geteuid());

    // $top/.Trash, made by an administrator for every user: sticky, never a link.
    Fd shared(::openat(top.get(), ".Trash", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (shared && ::fstat(shared.get(), &st) == 0 && (st.st_mode & S_ISVTX)) {
        Fd mine;
        if (PrivateFolder(shared.get(), uid.c_str(), mine) && Open(mine, bin)) return Outcome::Ok();
    }
    Fd own;
    if (Outcome o = PrivateFolder(top.get(), (".Trash-" + uid).c_str(), own); !o)
        return Fail(Fault::Unavailable, o.code == kTrashRefused ? kTrashRefused : kNoTrashHere);
    return Open(own, bin);
}

std::string Now() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

}  // namespace

Outcome LinuxFolder::WhereIs(std::string& path) const {
    char buffer[4096];
    const std::string proc = "/proc/self/fd/" + std::to_string(dir_.get());
    const ssize_t n = ::readlink(proc.c_str(), buffer, sizeof buffer);
    if (n > 0 && n < static_cast<ssize_t>(sizeof buffer) && buffer[0] == '/') {
        path.assign(buffer, static_cast<std::size_t>(n));
        return Outcome::Ok();
    }
    struct stat held {};
    if (::fstat(dir_.get(), &held) != 0) return ErrnoFault(errno);
    std::string top;
    Fd topFd;
    if (WalkUp(dir_.get(), held.st_dev, path, top, topFd)) return Outcome::Ok();
    // Parents that cannot be read: the listed path, if it still leads here.
    struct stat listed {};
    if (::stat(path_.c_str(), &listed) == 0 && listed.st_dev == held.st_dev &&
        listed.st_ino == held.st_ino) {
        path = path_;
        return Outcome::Ok();
    }
    return Fail(Fault::Changed);
}

namespace {

Outcome WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return ErrnoFault(errno);
        }
        done += static_cast<std::size_t>(n);
    }
    return Outcome::Ok();
}

void SyncFolder(int fd) { (void)::fsync(fd); }

}  // namespace

std::string TrashPathValue(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || c == '.' || c == '~' || c == '/';
        if (plain) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

Outcome LinuxFolder::MoveToRecycleBin(const std::string& name, const FileId& id, Disposal& disposal) {
    Fd file;
    struct stat st {};
    if (Outcome o = Held(name, id, file, st); !o) return o;
    const int dir = dir_.get();

    Bin bin;
    if (Outcome o = FindBin(file.get(), dir, st.st_dev, bin); !o) {
        if (o.fault != Fault::Unavailable) return o;
        // No Trash on that volume: deleted for good, as the Windows shell does.
        if (::unlinkat(dir, name.c_str(), 0) != 0) return ErrnoFault(errno);
        (void)Sync();
        disposal = o.code == kTrashRefused ? Disposal::TrashRefused : Disposal::DeletedForGood;
        return Outcome::Ok();
    }

    std::string path;
    if (Outcome o = WhereIs(path); !o) return o;
    path.append(path.size() > 1 && path.back() == '/' ? "" : "/").append(name);
    if (!bin.top.empty()) {
        // Inside a volume's own Trash the path is told from the volume's top.
        const std::string& top = bin.top;
        if (path.compare(0, top.size(), top) == 0 && top != "/")
            path = path.substr(top.size() + (path.size() > top.size() && path[top.size()] == '/'));
    }

    // The entry's name: the file's own, or with .2, .3, ... when taken. The info file
    // is made first and exclusively: it is what reserves the name.
    std::string entry;
    Fd info;
    for (int n = 1; n < 10000 && !info; ++n) {
        entry = n == 1 ? name : name + "." + std::to_string(n);
        struct stat taken {};
        if (::fstatat(bin.files.get(), entry.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0) continue;
        info.Reset(::openat(bin.info.get(), (entry + ".trashinfo").c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!info && errno != EEXIST) return ErrnoFault(errno);
    }
    if (!info) return Fail(Fault::Exists, EEXIST);
    const std::string infoName = entry + ".trashinfo";
    auto dropInfo = [&] { ::unlinkat(bin.info.get(), infoName.c_str(), 0); };

    Outcome o = WriteAll(info.get(), "[Trash Info]\nPath=" + TrashPathValue(path) +
                                         "\nDeletionDate=" + Now() + "\n");
    if (o && ::fsync(info.get()) != 0) o = ErrnoFault(errno);
    if (const int e = info.Close(); e != 0 && o) o = ErrnoFault(e);
    if (!o) {
        dropInfo();
        return o;
    }

    if (g_betweenLookAndMove) g_betweenLookAndMove(name);
    if (o = MoveNoReplace(dir, name, bin.files.get(), entry); !o) {
        dropInfo();
        return o.code == EXDEV ? Fail(Fault::Unavailable, EXDEV) : o;
    }
    // Swapped between the look and the move: the stranger goes back where it was.
    FileId moved;
    if (!FileIdentity(bin.files.get(), entry.c_str(), 0, moved) || !(moved == id)) {
        (void)MoveNoReplace(bin.files.get(), entry, dir, name);
        dropInfo();
        return Fail(Fault::Changed);
    }
    SyncFolder(bin.files.get());
    SyncFolder(bin.info.get());
    (void)Sync();
    disposal = Disposal::Recycled;
    return Outcome::Ok();
}

}  // namespace zk::linuxfs
