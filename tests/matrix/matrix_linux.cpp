// The Linux part of the matrix: raw-byte paths, odd file kinds, a private Trash
// through HOME and XDG_DATA_HOME, and one forked child per case.

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

#include "engine/messages.h"
#include "platform/linux/owners_linux.h"
#include "tests/matrix/matrix.h"

namespace zk::matrix {

namespace sys {

namespace {

// 16 << 20 is 16,777,216 bytes. A file of exactly that size is still kept; one byte more and only
// its size, mode and id are recorded, with complete set to false.
constexpr std::int64_t kKeepLimit = std::int64_t{16} << 20;

using linuxfs::DirStream;
using linuxfs::Fd;

// Links are recognised only when the mode comes from lstat, as it does in Take and GuardStart. A
// zeroed mode matches no test and gives Other.
Kind KindOf(mode_t mode) {
    if (S_ISREG(mode)) return Kind::Regular;
    if (S_ISDIR(mode)) return Kind::Folder;
    if (S_ISLNK(mode)) return Kind::Link;
    if (S_ISFIFO(mode)) return Kind::Fifo;
    if (S_ISSOCK(mode)) return Kind::Socket;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return Kind::Device;
    return Kind::Other;
}

// The one inotify instance of a child, and what each guarded path is.
struct Guards {
    int fd = -1;
    std::map<int, std::string> paths;  // watch -> path
    std::map<std::string, Kind> kinds;
    // Every event mask met so far, ORed together per path, so a later drain adds to earlier
    // evidence and never erases it.
    std::map<std::string, std::uint32_t> seen;
};
Guards& TheGuards() {
    static Guards g;
    return g;
}

// Empties the event queue into seen. The descriptor is non-blocking, so read returns -1 once
// nothing is left and the loop ends; a blocking one would hang here.
void Drain(Guards& g) {
    if (g.fd < 0) return;
    // The alignment is needed because the bytes are read in place as inotify_event. The buffer
    // must hold at least one whole event, or read fails.
    alignas(inotify_event) char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(g.fd, buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            if (auto it = g.paths.find(e->wd); it != g.paths.end()) g.seen[it->second] |= e->mask;
            // Events vary in length: a fixed header of 16 bytes, then len bytes of padded name.
            // Stepping by the header alone would land inside a name.
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
}

// Descriptors of this process still open on path, and whether one may write.
std::string HeldOpen(const std::string& path) {
    // The links under /proc/self/fd give the kernel's current path of each open file, so path has
    // to be absolute and free of links to match.
    const DirStream d(::opendir("/proc/self/fd"));
    if (!d) return {};
    std::string verdict;
    while (const dirent* e = ::readdir(d.get())) {
        if (e->d_name[0] == '.') continue;
        char target[4096] = {};
        const std::string link = std::string("/proc/self/fd/") + e->d_name;
        // readlink adds no terminator. The zeroed array and the one byte held back make target a
        // valid C string for the comparison below.
        const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
        if (n <= 0 || path != target) continue;
        const int flags = ::fcntl(std::atoi(e->d_name), F_GETFL);
        // An O_PATH descriptor can neither read nor write, so it does not count. A writable
        // descriptor replaces any earlier verdict, while a read-only one fills only an empty
        // verdict, so writing wins whatever the order of the descriptors.
        if (flags >= 0 && (flags & O_PATH) == 0 && (flags & O_ACCMODE) != O_RDONLY)
            verdict = "still open for writing: " + path;
        else if (verdict.empty() && flags >= 0 && (flags & O_PATH) == 0)
            verdict = "still open: " + path;
    }
    return verdict;
}

}  // namespace

char Separator() { return '/'; }

std::string NewRoot() {
    // mkdtemp replaces the six X in place, so the pattern must be a modifiable string. An empty
    // result means that no folder was made.
    std::string pattern = (std::filesystem::temp_directory_path() / "zk-matrix-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}

// Makes one level only, so the parent must exist. A name that is already taken counts as success.
bool MakeFolder(const std::string& path) { return ::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST; }

bool Put(const std::string& path, const std::string& bytes) {
    // O_NOFOLLOW makes the open fail when the last part of the path is a link, so a case cannot
    // write outside its sandbox through one.
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (fd.get() < 0) return false;
    std::size_t done = 0;
    // write may accept fewer bytes than asked, so the loop goes on from where it stopped. Empty
    // content skips it and leaves an empty file.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Without O_CREAT or O_TRUNC a missing file is an error and the tail survives: 3 bytes written
// over a file of 40 leave the last 37 as they were. A short write is reported as failure.
bool Overwrite(const std::string& path, const std::string& bytes) {
    Fd fd(::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    return fd.get() >= 0 && ::pwrite(fd.get(), bytes.data(), bytes.size(), 0) ==
                                static_cast<ssize_t>(bytes.size());
}

// On Linux, unlink refuses a folder with EISDIR, and only then is rmdir tried, which refuses a
// folder that is not empty. A link to a folder is removed itself, not its target.
bool Remove(const std::string& path) {
    if (::unlink(path.c_str()) == 0) return true;
    return errno == EISDIR && ::rmdir(path.c_str()) == 0;
}

bool Move(const std::string& from, const std::string& to) {
    // With this flag the kernel checks and renames in one step and fails with EEXIST when the
    // target exists, where a plain rename would silently replace a file.
    return ::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 1 /* NOREPLACE */) == 0;
}

// Links are removed, not followed. Errors are dropped, so whatever blocks a removal, such as an
// immutable flag, has to be undone beforehand.
void RemoveTree(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

bool SetReadOnly(const std::string& path) { return ::chmod(path.c_str(), 0444) == 0; }

std::optional<std::string> Read(const std::string& path) {
    // Never through a link, and never anything that could block or wake a driver.
    Fd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    // The kind is checked on the opened descriptor, not on the path, so the file checked is the
    // file read. No value means failure; an empty file gives an empty string.
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

// Records what lies in the folder, not the folder itself. A folder that does not exist adds
// nothing, so a place that may appear later can be watched from the start.
void Take(const Watch& watch, Snapshot& into) {
    const DirStream d(::opendir(watch.path.c_str()));
    if (!d) return;
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(d.get())) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    for (const std::string& name : names) {
        const std::string path = watch.path + "/" + name;
        struct stat st {};
        // A name that vanished between the listing and this call is left out.
        if (::lstat(path.c_str(), &st) != 0) continue;
        Entry e;
        e.kind = KindOf(st.st_mode);
        // Keeps the permission, setuid, setgid and sticky bits and drops the file type, which kind
        // already holds.
        e.mode = st.st_mode & 07777;
        e.id = st.st_ino;
        if (e.kind == Kind::Regular) {
            e.size = st.st_size;
            // Reading opens the file, which raises IN_OPEN on a guarded one; GuardVerdict allows
            // for that with regular files.
            const auto bytes = st.st_size <= kKeepLimit ? Read(path) : std::nullopt;
            e.complete = bytes.has_value();
            if (bytes) {
                e.hash = Hash(*bytes);
                e.bytes = *bytes;
            }
        } else if (e.kind == Kind::Link) {
            char target[4096] = {};
            const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
            e.link = n > 0 ? std::string(target, static_cast<std::size_t>(n)) : "?";
        } else if (e.kind == Kind::Device) {
            e.link = std::to_string(major(st.st_rdev)) + ":" + std::to_string(minor(st.st_rdev));
        }
        // Assigning by path lets watches overlap: a file reached twice gives one entry, the later
        // one.
        into[path] = e;
        // The kind comes from lstat, so a link to a folder is never entered and the recursion
        // cannot loop.
        if (e.kind == Kind::Folder && watch.recursive) Take({path, true}, into);
    }
}

std::string Key(const std::string& path) { return path; }

// Without a slash, rfind gives npos, and npos + 1 wraps to 0, so the whole key is returned.
std::string Leaf(const std::string& key) { return key.substr(key.rfind('/') + 1); }

std::string PrepareChild(const std::string& caseDir) {
    // GIO reads both once, at its first use, which comes after this.
    const std::string home = caseDir + "/home", data = caseDir + "/xdg";
    MakeFolder(home);
    MakeFolder(data);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    // Only home and xdg are made here. This folder exists once something has been put in the
    // Trash.
    return data + "/Trash/files";
}

std::vector<Watch> FallbackTrashes(const std::string& sandbox) {
    // The top of the sandbox's volume, where a Trash that cannot use the home one
    // would make .Trash-<uid>.
    struct stat st {};
    if (::stat(sandbox.c_str(), &st) != 0) return {};
    std::string top = sandbox;
    // Climbs until the parent lies on another device or the root is reached. With /tmp as its own
    // volume, a sandbox below it stops at /tmp. The path must be absolute, or the climb would
    // never arrive at "/".
    while (top != "/") {
        const std::size_t slash = top.rfind('/');
        // For "/tmp" the slash is at 0 and substr would give an empty string, so the root is named
        // outright.
        const std::string parent = slash == 0 ? "/" : top.substr(0, slash);
        struct stat up {};
        if (::stat(parent.c_str(), &up) != 0 || up.st_dev != st.st_dev) break;
        top = parent;
    }
    // An empty base for the root gives "/.Trash-1000" for user 1000, not "//.Trash-1000", which
    // would not match as a snapshot key.
    const std::string base = top == "/" ? "" : top;
    return {{base + "/.Trash-" + std::to_string(::getuid()), true}, {base + "/.Trash", true}};
}

// Call it once the file stands as the case wants it, since later changes count against the guard.
// The watch follows the inode, so a rename does not shake it off, and IN_DONT_FOLLOW puts it on a
// link itself, not on its target.
void GuardStart(const std::string& path) {
    Guards& g = TheGuards();
    if (g.fd < 0) g.fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    struct stat st {};
    ::lstat(path.c_str(), &st);
    g.kinds[path] = KindOf(st.st_mode);
    const int wd = ::inotify_add_watch(g.fd, path.c_str(),
                                       IN_OPEN | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_DONT_FOLLOW);
    if (wd >= 0) g.paths[wd] = path;
}

std::string GuardVerdict(const std::string& path) {
    Guards& g = TheGuards();
    Drain(g);
    const std::uint32_t seen = g.seen[path];
    // IN_CLOSE_WRITE comes when a writable descriptor is closed, even if no byte was written.
    if (seen & (IN_MODIFY | IN_CLOSE_WRITE)) return "opened for writing: " + path;
    // A file opened for writing but neither written nor closed has raised only IN_OPEN so far, so
    // the open descriptors are looked at as well.
    if (const std::string held = HeldOpen(path); !held.empty()) return held;
    // The snapshots read regular files; anything else nobody here ever opens.
    if (g.kinds[path] != Kind::Regular && (seen & IN_OPEN)) return "opened: " + path;
    // The kernel raises IN_ATTRIB for a changed link count too, so deleting the file or adding a
    // hard link also ends here.
    if (seen & IN_ATTRIB) return "attributes changed: " + path;
    return {};
}

End RunChild(int index, const std::string& caseDir, bool probes) {
    // The child inherits a copy of unflushed output, which could then be printed twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid < 0) return {true, std::string("fork failed: ") + std::strerror(errno)};
    // The alarm is set in the child, so it ends only that case. _exit skips the exit handlers and
    // static destructors inherited from the parent.
    if (pid == 0) {
        ::alarm(kHangSeconds);
        ::_exit(RunCaseHere(index, caseDir, probes));
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Tested before the general signal case, which would otherwise report a hang as an ordinary
    // crash.
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
        return {true, "hung: still running after " + std::to_string(kHangSeconds) + " s"};
    if (WIFSIGNALED(status))
        return {true, std::string("crashed: ") + ::strsignal(WTERMSIG(status))};
    // A nonzero exit is not a crash: crashed stays false and only how is filled.
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        return {false, "ended with status " + std::to_string(WEXITSTATUS(status))};
    return {};
}

// The default action is restored first so that no installed handler can swallow the signal. abort
// covers a raise that returns, as the function must not.
void Crash() {
    ::signal(SIGSEGV, SIG_DFL);
    ::raise(SIGSEGV);
    ::abort();
}

void EnterChild() {}

bool TrashVisible() { return true; }

std::vector<std::string> Arguments(int argc, char** argv) {
    // argc may be 0; then both ends are argv and the list is empty.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

int HelperMain(const std::vector<std::string>&) { return -1; }

}  // namespace sys

namespace {

const std::string kBody = Pattern("victime", 40);

// Returns a function, not a text, because the clicked name is known only while the case runs.
std::function<std::string(const Ctx&)> Destroyed() {
    return [](const Ctx& c) { return c.Shown() + text::kDestroyed; };
}

std::function<void(Ctx&)> Named(const std::string& name) {
    return [name](Ctx& c) {
        c.Chosen(name, kBody);
        c.Standard();
    };
}

bool MakeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0644) == 0; }

// A listening socket: its node stays while the case runs.
bool MakeSocket(Ctx& c, const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The >= keeps room for the terminating zero that the copy below includes. A sandbox path too
    // long for sun_path makes this return false.
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 1) != 0) {
        ::close(fd);
        return false;
    }
    // The descriptor stays open during the case without upsetting the guard: /proc shows it as
    // "socket:[...]", not under its path.
    c.Undo([fd] { ::close(fd); });
    return true;
}

// The null device's node (1:3), open to all: what a careless writer would write into.
bool MakeDevice(const std::string& path) {
    // mknod applies the umask, so 0666 would become 0644 under 022; chmod sets the full mode.
    return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 && ::chmod(path.c_str(), 0666) == 0;
}

bool SetImmutable(const std::string& path, bool on) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        // Only this one bit changes; the file's other flags are written back as read. The
        // descriptor is read-only because an immutable file cannot be opened for writing, even to
        // clear the flag.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

// The chosen regular file is replaced by something else after the click.
std::function<void(Ctx&)> SwappedFor(const char* what, std::function<bool(Ctx&, const std::string&)> make,
                                     bool rootOnly) {
    return [what, make, rootOnly](Ctx& c) {
        if (rootOnly && ::geteuid() != 0) c.Skip(std::string(what) + " nodes need root to be made");
        c.Chosen("victime", kBody);
        c.Begin();
        c.Open(c.Sandbox());
        c.Click("victime");
        bool made = false;
        int error = 0;
        c.World([&] {
            // The name has to be free first, since mkfifo, mknod and bind all fail on an existing
            // one.
            sys::Remove(c.In("victime"));
            made = make(c, c.In("victime"));
            // Saved at once, because later calls may overwrite errno before the skip message uses
            // it.
            error = errno;
            // Guarding starts after the node is made, so that the chmod in MakeDevice is not held
            // against the program.
            if (made) c.Guard(c.In("victime"));
        });
        if (!made) c.Skip(std::string("cannot make a ") + what + ": " + std::strerror(error));
        c.Destroy();
    };
}

}  // namespace

std::vector<Case> SystemCases() {
    const std::string latin1 = "r\xe9sum\xe9.txt";
    return {
        {"name of non-UTF-8 bytes", Expect::Trashed,
         [](const Ctx&) { return std::string("r\xEF\xBF\xBDsum\xEF\xBF\xBD.txt") + text::kDestroyed; },
         Named(latin1)},
        {"name with blanks", Expect::Trashed, Destroyed(), Named(" deux  blancs .txt ")},
        {"name with a leading dash", Expect::Trashed, Destroyed(), Named("-rf")},
        {"name with a newline", Expect::Trashed, Destroyed(), Named("ligne\nsuivante")},
        {"name of 255 bytes", Expect::Trashed, Destroyed(), Named(std::string(251, 'n') + ".txt")},
        {"link to a file outside the folder", Expect::Nothing,
         [](const Ctx& c) { return text::NotDestroyed(c.Shown(), Fail(Fault::NotRegular)); },
         [](Ctx& c) {
             const std::string target = c.In(c.Outside(), "cible.txt");
             if (::symlink(target.c_str(), c.In("lien.txt").c_str()) != 0) c.Skip("no symbolic links here");
             c.Guard(target);
             c.Begin();
             c.Open(c.Sandbox());
             c.Click("lien.txt");
             c.Destroy();
         }},
        {"FIFO, socket, device: not listed", Expect::Nothing,
         [](const Ctx&) { return std::string(text::kChooseFile); },
         [](Ctx& c) {
             std::vector<std::string> names;
             if (MakeFifo(c.In("tube"))) names.push_back("tube");
             if (MakeSocket(c, c.In("prise"))) names.push_back("prise");
             if (::geteuid() == 0 && MakeDevice(c.In("peripherique"))) names.push_back("peripherique");
             else c.Note("no device node: needs root");
             for (const std::string& n : names) c.Guard(c.In(n));
             c.Begin();
             c.Open(c.Sandbox());
             for (const std::string& n : names) c.Click(n);
             c.Destroy();
         }},
        {"FIFO swapped in after the click", Expect::Nothing,
         [](const Ctx& c) { return text::NotDestroyed(c.Shown(), Fail(Fault::NotRegular)); },
         SwappedFor("FIFO", [](Ctx&, const std::string& p) { return MakeFifo(p); }, false)},
        {"socket swapped in after the click", Expect::Nothing,
         [](const Ctx& c) { return text::NotDestroyed(c.Shown(), Fail(Fault::NotRegular)); },
         SwappedFor("socket", [](Ctx& c, const std::string& p) { return MakeSocket(c, p); }, false)},
        {"device node swapped in after the click", Expect::Nothing,
         [](const Ctx& c) { return text::NotDestroyed(c.Shown(), Fail(Fault::NotRegular)); },
         SwappedFor("device", [](Ctx&, const std::string& p) { return MakeDevice(p); }, true)},
        // The held folder follows its rename.
        FolderRenamedAfterTheClick(true),
        // Between the click and OUI the folder becomes a link to another folder that
        // holds a file of the same name: the held folder is still the one chosen from.
        {"folder swapped for a link to another folder after the click", Expect::Trashed,
         [](const Ctx& c) { return text::DestroyedElsewhere(c.Shown()); },
         [](Ctx& c) {
             const std::string victim = c.In(c.Neighbour(), "victime");
             sys::MakeFolder(victim);
             sys::Put(c.In(victim, "rapport.doc"), Pattern("victime", 40));
             c.Chosen("rapport.doc", kBody);
             c.WatchAlso(c.Sandbox() + ".deplace", true);
             c.Begin();
             c.Open(c.Sandbox());
             c.Click("rapport.doc");
             c.World([&] {
                 sys::Move(c.Sandbox(), c.Sandbox() + ".deplace");
                 if (::symlink(victim.c_str(), c.Sandbox().c_str()) != 0) c.Skip("cannot make a link");
                 c.Guard(c.In(victim, "rapport.doc"));
             });
             c.Destroy();
         }},
        {"immutable file (chattr +i)", Expect::Kept,
         [](const Ctx& c) { return text::NotDestroyed(c.Shown(), Fail(Fault::Denied)); },
         [](Ctx& c) {
             c.Chosen("rapport.doc", kBody);
             const std::string path = c.In("rapport.doc");
             if (::geteuid() != 0 || !SetImmutable(path, true))
                 c.Skip("cannot make a file immutable here (needs root and ext4, XFS, btrfs or tmpfs)");
             c.Undo([path] { SetImmutable(path, false); });
             c.Standard();
         }},
        {"drive unreadable (listing fails)", Expect::Nothing,
         [](const Ctx&) { return std::string("périphérique non disponible"); },
         [](Ctx& c) {
             const std::string mount = c.In(c.Dir(), "media");
             sys::MakeFolder(mount);
             c.plan.unreadable = {mount};
             c.Begin();
             c.Open(c.Sandbox());
             c.ChangeDrive(mount);
         }},
        {"drive whose mount point is gone", Expect::Nothing,
         [](const Ctx&) { return std::string("périphérique non disponible"); },
         [](Ctx& c) {
             c.Begin();
             c.Open(c.Sandbox());
             c.ChangeDrive(c.In(c.Dir(), "usb-retiree"));
         }},
        {"Trash cannot be made", Expect::LeftSpaces,
         [](const Ctx& c) { return text::NotRecycled(c.Shown(), c.Temp(), Fail(Fault::Other, ENOTDIR)); },
         [](Ctx& c) {
             // A data folder below a plain file: nothing can be made there.
             const std::string blocker = c.In(c.Dir(), "bloque");
             sys::Put(blocker, "x");
             ::setenv("XDG_DATA_HOME", (blocker + "/data").c_str(), 1);
             c.Chosen("rapport.doc", kBody);
             c.Standard();
         }},
    };
}

}  // namespace zk::matrix
