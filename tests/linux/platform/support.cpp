#include "tests/linux/platform/support.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/magic.h>
#include <linux/seccomp.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstddef>
#include <filesystem>
#include <regex>
#include <sstream>
#include <thread>

#include "platform/linux/files_linux.h"
#include "platform/linux/owners_linux.h"

namespace zk::test {

namespace {

// Empty until SetRoot is called; a TempFolder or Volume made before that would get a path directly
// under "/".
std::string g_root;

using linuxfs::DirStream;
using linuxfs::Fd;

Fd OpenToRead(const std::string& path) { return Fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)); }

// Closes the pipe on an early exit. GioTrash normally releases the pipe and calls pclose itself,
// because a deleter has no way to hand back the exit status.
struct PipeClose {
    void operator()(FILE* f) const { ::pclose(f); }
};

// A folder that cannot be opened gives the same empty list as an empty one. Names are sorted
// because readdir promises no order.
std::vector<std::string> List(const std::string& folder) {
    std::vector<std::string> names;
    const DirStream d(::opendir(folder.c_str()));
    if (!d) return names;
    while (const dirent* e = ::readdir(d.get())) {
        // Copied at once: the next readdir may overwrite the entry.
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Counts up for the whole process and is never reset, so two folders with the same leaf still get
// different paths.
int g_folders = 0;

}  // namespace

const std::string& Root() { return g_root; }

void SetRoot(const std::string& root) { g_root = root; }

TempFolder::TempFolder(const std::string& leaf, const std::string& base) {
    path = (base.empty() ? Root() : base) + "/" + std::to_string(++g_folders) + "-" + leaf;
    // The counter is unique only within this process, and a base outside Root() may be shared with
    // other runs, so the process id is added. The third folder with leaf "start" is
    // Root()/3-start, or base/3-start-41 in process 41.
    if (!base.empty()) path += "-" + std::to_string(::getpid());
    // A constructor cannot use ASSERT, which returns a value-less failure; the test is marked
    // failed but the object lives on with its path set.
    if (::mkdir(path.c_str(), 0755) != 0)
        ADD_FAILURE() << "cannot make the folder " << path << ": " << std::strerror(errno);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor. A folder
    // the test has already removed is no error.
    std::filesystem::remove_all(path, ignored);
}

std::vector<std::string> TempFolder::Names() const { return List(path); }

// Creates a new file and never overwrites: O_EXCL makes an existing name, even a dangling link, a
// failure. ASSERT leaves only this function, so the caller carries on after a failure.
void Put(const std::string& path, const std::string& bytes, unsigned mode) {
    // Opened as 0600 and given its real mode after the write. fchmod also ignores the umask, so
    // the file has exactly the bits asked for.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << "cannot create " << path << ": " << std::strerror(errno);
    const ssize_t n = bytes.empty() ? 0 : ::write(fd, bytes.data(), bytes.size());
    ::fchmod(fd, mode);
    ::close(fd);
    // Checked after the close, because a failing ASSERT returns at once and would leave the
    // descriptor open.
    ASSERT_EQ(n, static_cast<ssize_t>(bytes.size()));
}

// nullopt means the file could not be opened; an empty file gives an empty string. Tests rely on
// the difference to tell a missing file from one without content.
std::optional<std::string> Get(const std::string& path) {
    const Fd fd = OpenToRead(path);
    if (fd.get() < 0) return std::nullopt;
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

std::vector<std::string> Names(const std::string& folder) { return List(folder); }

bool IsTmpfs(const std::string& path) {
    struct statfs fs {};
    return ::statfs(path.c_str(), &fs) == 0 && fs.f_type == TMPFS_MAGIC;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

unsigned Mode(const std::string& path) {
    struct stat st {};
    // Lies outside 07777 (0xFFF), so a missing file cannot be mistaken for one with some set of
    // permission bits.
    if (::lstat(path.c_str(), &st) != 0) return 0xFFFF;
    return st.st_mode & 07777;
}

// XDG_DATA_HOME must be set before any Trash method is used: getenv returns null otherwise, and a
// string cannot be built from null. It is read anew on each call, so a change takes effect at
// once.
std::string Trash::Dir() { return std::string(std::getenv("XDG_DATA_HOME")) + "/Trash"; }

// Removes info/ and files/ together, so that no entry of one test is counted by the next. A Trash
// that does not exist yet is fine.
void Trash::Clear() {
    std::error_code ignored;
    std::filesystem::remove_all(Dir(), ignored);
}

std::vector<std::string> Trash::Entries() {
    std::vector<std::string> entries;
    // "notes.txt.trashinfo" becomes "notes.txt". A file named just ".trashinfo" is left out, as it
    // would give an empty entry name.
    const std::string suffix = ".trashinfo";
    for (const std::string& name : List(Dir() + "/info"))
        if (name.size() > suffix.size() && name.ends_with(suffix))
            entries.push_back(name.substr(0, name.size() - suffix.size()));
    return entries;
}

std::optional<std::string> Trash::Info(const std::string& entry) {
    return Get(Dir() + "/info/" + entry + ".trashinfo");
}

std::string Trash::OriginalPath(const std::string& entry) {
    const std::string info = Info(entry).value_or("");
    // The newline in front ties the match to the start of a line, so "Path=" inside another value
    // is not taken.
    const auto at = info.find("\nPath=");
    if (at == std::string::npos) return {};
    // 6 is the length of "\nPath=". When no newline follows, the count passed to substr is still
    // larger than what remains, and substr stops at the end of the text.
    const auto start = at + 6;
    return PercentDecode(info.substr(start, info.find('\n', start) - start));
}

testing::AssertionResult Trash::Valid(const std::string& info) {
    // Compiled once and matched against the whole text: extra keys, another order or a second
    // trailing newline are refused. The digits are checked for shape only, so month 99 would pass.
    static const std::regex kShape(
        "\\[Trash Info\\]\nPath=[^\n]+\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n?");
    if (!std::regex_match(info, kShape))
        return testing::AssertionFailure() << "not a .trashinfo: [" << info << "]";
    // Path= is escaped: nothing in it but printable ASCII.
    const auto path = info.substr(info.find("Path="));
    // The shape above accepts any byte but a newline in the path, hence this scan. A blank is
    // 0x20, just under the lower bound, so it must appear as %20.
    for (char c : path.substr(0, path.find('\n')))
        if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7E)
            return testing::AssertionFailure() << "unescaped byte in " << path;
    return testing::AssertionSuccess();
}

// args goes into a shell command as it stands, so a path in it must go through Quote first.
// Everything printed, errors included, lands in all for failure messages.
std::vector<std::string> GioTrash(const std::string& args, int& rc, std::string& all) {
    std::vector<std::string> lines;
    all.clear();
    const std::string command = "dbus-run-session -- gio trash " + args + " 2>&1";
    std::unique_ptr<FILE, PipeClose> pipe(::popen(command.c_str(), "r"));
    if (!pipe) {
        // -1 also stands for a command ended by a signal; a real exit status is never negative.
        rc = -1;
        return lines;
    }
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0) all.append(buffer, n);
    // release() hands the stream over, so the deleter does not close it a second time.
    const int status = ::pclose(pipe.release());
    rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::size_t start = 0;
    while (start < all.size()) {
        // The last line may lack its newline: find then gives npos and min cuts it back to the end
        // of the text.
        const auto end = std::min(all.find('\n', start), all.size());
        const std::string line = all.substr(start, end - start);
        if (line.starts_with("trash:///")) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

testing::AssertionResult GioListShows(const std::string& entry) {
    int rc = 0;
    std::string all;
    const auto lines = GioTrash("--list", rc, all);
    if (rc != 0) return testing::AssertionFailure() << "gio trash --list failed (" << rc << "): " << all;
    // The tab ends the name, so looking for "a1" does not match a line for "a10".
    const std::string head = "trash:///" + entry + "\t";
    for (const std::string& line : lines)
        if (line.starts_with(head)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "gio trash --list does not show " << entry << ":\n" << all;
}

// The size is compared before anything is read, so a file of the wrong length fails quickly. The
// content is then compared block by block with a block of blanks.
testing::AssertionResult AllSpaces(const std::string& path, std::int64_t length) {
    const Fd fd = OpenToRead(path);
    if (fd.get() < 0) return testing::AssertionFailure() << "cannot open " << path;
    struct stat st {};
    ::fstat(fd.get(), &st);
    if (st.st_size != length)
        return testing::AssertionFailure() << path << " has " << st.st_size << " bytes, not " << length;
    // 8 MiB, 8,388,608 bytes. Both buffers are on the heap, as they are too big for a usual thread
    // stack.
    constexpr std::size_t kChunk = std::size_t{8} << 20;
    std::vector<char> buffer(kChunk);
    const std::vector<char> spaces(kChunk, ' ');
    std::int64_t at = 0;
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer.data(), kChunk);
        if (n < 0) return testing::AssertionFailure() << "read error at " << at;
        if (n == 0) break;
        if (std::memcmp(buffer.data(), spaces.data(), static_cast<std::size_t>(n)) != 0) {
            // Runs only once a block is known to differ, to find the exact byte. With one full
            // block behind it, a mismatch at index 5 is reported as byte 8388613.
            const auto* p = std::find_if(buffer.data(), buffer.data() + n, [](char c) { return c != ' '; });
            return testing::AssertionFailure()
                   << path << ": byte " << (at + (p - buffer.data())) << " is "
                   << static_cast<int>(static_cast<unsigned char>(*p)) << ", not a space";
        }
        at += n;
    }
    // fstat gave the size before the reading began; this confirms that as many bytes were really
    // read and compared.
    if (at != length) return testing::AssertionFailure() << "read " << at << " of " << length;
    return testing::AssertionSuccess();
}

// The exit status is not passed on, so a failed listing usually looks like an empty Trash;
// GioListShows reports the failure.
std::vector<std::string> GioOriginalPaths() {
    int rc = 0;
    std::string all;
    std::vector<std::string> paths;
    for (const std::string& line : GioTrash("--list", rc, all)) {
        const auto tab = line.find('\t');
        if (tab == std::string::npos) continue;
        std::string path;
        const std::string shown = line.substr(tab + 1);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            // The length test comes before the two digits are looked at, so an escape cut short at
            // the end is copied as plain text. In the seven characters caf\xe9 the escape starts
            // at 3, and 3 + 3 < 7 holds.
            if (shown.compare(i, 2, "\\x") == 0 && i + 3 < shown.size() &&
                std::isxdigit(static_cast<unsigned char>(shown[i + 2])) &&
                std::isxdigit(static_cast<unsigned char>(shown[i + 3]))) {
                path.push_back(static_cast<char>(std::stoi(shown.substr(i + 2, 2), nullptr, 16)));
                // The loop's own ++i takes the fourth character of the escape.
                i += 3;
            } else {
                path.push_back(shown[i]);
            }
        }
        paths.push_back(path);
    }
    return paths;
}

// The returned folder outlives the service object that opened it, which is local here. The failure
// is not fatal to the test, so callers check for null.
std::unique_ptr<zk::Folder> Hold(const std::string& path) {
    linuxfs::LinuxFiles files;
    std::unique_ptr<zk::Folder> folder;
    const Outcome o = files.OpenFolder(path, folder);
    EXPECT_TRUE(o) << "cannot hold " << path << ": errno " << o.code;
    return o ? std::move(folder) : nullptr;
}

// A failure does not stop the test: the facts come back anyway, so an identity taken from them is
// meaningful only if the inspection succeeded.
FileFacts Facts(zk::Folder& folder, const std::string& name) {
    FileFacts facts;
    const Outcome o = folder.Inspect(name, facts);
    EXPECT_TRUE(o) << "cannot inspect " << name << ": errno " << o.code;
    return facts;
}

FileId IdOf(const std::string& path) {
    FileId id;
    if (!linuxfs::FileIdentity(AT_FDCWD, path.c_str(), 0, id)) return {};
    return id;
}

namespace {

// Size in decimal, then the hash in hex. The multiplication wraps modulo 2^64, as the hash
// intends. An empty file gives "0:cbf29ce484222325".
std::string Fingerprint(const std::string& bytes) {
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a
    // Bytes are taken as unsigned: a plain char of 0xE9 may be negative, and its sign bits would
    // spoil the upper part of the hash.
    for (const unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    std::ostringstream out;
    out << bytes.size() << ":" << std::hex << h;
    return out.str();
}

// root stays fixed while relative grows, so keys read like "work/dir/notes.txt" whatever the
// temporary folder is called. Folders get an entry too, which makes an empty folder that appears
// or vanishes visible.
void Walk(const std::string& root, const std::string& relative, Tree& tree) {
    for (const std::string& name : List(relative.empty() ? root : root + "/" + relative)) {
        const std::string key = relative.empty() ? name : relative + "/" + name;
        const std::string path = root + "/" + key;
        struct stat st {};
        // An entry that vanished after the listing is left out of the tree instead of failing the
        // test.
        if (::lstat(path.c_str(), &st) != 0) continue;
        Node node;
        node.id = IdOf(path);
        std::ostringstream what;
        // oct stays in force on this stream, so the type in the last branch is octal as well: a
        // FIFO of mode 0644 reads "644 other 10000".
        what << std::oct << (st.st_mode & 07777) << " ";
        if (S_ISREG(st.st_mode)) {
            // An unreadable file gets the fingerprint of this marker, so it still has an entry
            // that can be compared.
            what << "file " << Fingerprint(Get(path).value_or("?unreadable"));
        } else if (S_ISLNK(st.st_mode)) {
            char target[4096] = {};
            // readlink writes no terminating zero, so the target is cut by the count returned; a
            // failure gives an empty target.
            const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
            what << "link " << std::string(target, n > 0 ? static_cast<std::size_t>(n) : 0);
        } else if (S_ISDIR(st.st_mode)) {
            what << "folder";
        } else {
            what << "other " << (st.st_mode & S_IFMT);
        }
        node.what = what.str();
        tree[key] = node;
        // The type comes from lstat, so a link to a folder is recorded as a link and not entered.
        // The walk cannot leave root or run in a circle through links.
        if (S_ISDIR(st.st_mode)) Walk(root, key, tree);
    }
}

}  // namespace

// The root itself has no entry: a change of its own mode does not show.
Tree Snapshot(const std::string& root) {
    Tree tree;
    Walk(root, "", tree);
    return tree;
}

// Works on its own copy and matches by identity, so the chosen file drops out under whatever name
// it has now. Every hard link to it goes too.
Tree Without(Tree tree, const FileId& id) {
    std::erase_if(tree, [&](const auto& entry) { return entry.second.id == id; });
    return tree;
}

// Nodes compare by their text alone, so a file replaced by another with equal bytes and mode
// counts as unchanged. A rename is listed twice, as one name gone and one new.
testing::AssertionResult SameTree(const Tree& expected, const Tree& actual) {
    if (expected == actual) return testing::AssertionSuccess();
    auto failure = testing::AssertionFailure();
    for (const auto& [name, node] : expected) {
        const auto it = actual.find(name);
        if (it == actual.end()) failure << "\n  gone: " << name << " (" << node.what << ")";
        else if (!(it->second == node)) failure << "\n  changed: " << name << " " << node.what << " -> " << it->second.what;
    }
    for (const auto& [name, node] : actual)
        if (!expected.contains(name)) failure << "\n  new: " << name << " (" << node.what << ")";
    return failure;
}

namespace {

#if defined(__x86_64__)
// System call numbers differ between architectures, so the filter compares them only for calls
// made under this one.
constexpr std::uint32_t kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr std::uint32_t kArch = AUDIT_ARCH_AARCH64;
#elif defined(__i386__)
constexpr std::uint32_t kArch = AUDIT_ARCH_I386;
#else
// No architecture to match; WithLacks takes 0 as its sign to give up with a reason.
constexpr std::uint32_t kArch = 0;
#endif

constexpr unsigned kNoReplace = 1;  // RENAME_NOREPLACE

// The flags word of renameat2 is its fifth argument; its low half holds them.
constexpr std::uint32_t kFlagsAt = offsetof(seccomp_data, args) + 4 * sizeof(std::uint64_t) +
                                   (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? 4 : 0);

// Builds the program that the kernel runs on each system call of the thread. Jump counts are
// relative to the next instruction, so adding or removing an instruction means recounting the
// jumps across it.
std::vector<sock_filter> Filter(const Lacks& lacks) {
    std::vector<sock_filter> p;
    p.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
    // On a match one instruction is skipped, the ALLOW below. A call from another architecture is
    // let through, since its numbers mean something else.
    p.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0));
    p.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    p.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
    if (lacks.hardLinks) {
        // Newer architectures such as aarch64 have only linkat; where link exists too, both must
        // be refused or one would still make hard links.
        for (long nr : {
#ifdef SYS_link
                 static_cast<long>(SYS_link),
#endif
                 static_cast<long>(SYS_linkat)}) {
            // A match falls through to the refusal; any other number skips it and meets the next
            // test with the number still loaded.
            p.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(nr), 0, 1));
            p.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM));
        }
    }
    if (lacks.noReplace) {
        // Another call skips the three instructions of this block and lands on the final ALLOW.
        // With both lacks on x86-64 this is instruction 8, and 9 + 3 = 12 is the last one.
        p.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(SYS_renameat2), 0, 3));
        // Overwrites the call number in the accumulator, so this block has to come after the tests
        // for hard links.
        p.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kFlagsAt));
        // JSET tests the bit, so the flag is refused even when combined with others, while a
        // renameat2 without it passes.
        p.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kNoReplace, 0, 1));
        p.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EINVAL));
    }
    p.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    return p;
}

}  // namespace

Outcome WithLacks(const Lacks& lacks, const std::function<Outcome()>& call, std::string& why) {
    why.clear();
    // With nothing to impose, call runs on the caller's own thread and no filter is installed.
    if (!lacks.noReplace && !lacks.hardLinks) return call();
    if (kArch == 0) {
        why = "no seccomp filter written for this processor";
        return Fail(Fault::Other);
    }
    // Stays in place if the thread returns early. A caller tells that from a failure of call
    // itself by why, which is empty once call has run.
    Outcome result = Fail(Fault::Other);
    // A filter cannot be taken off again, so it gets a thread that ends with it. The join keeps
    // the captured references valid; an exception thrown by call would end the process.
    std::thread([&] {
        std::vector<sock_filter> filter = Filter(lacks);
        // Points into the vector, which must live until the system call has copied the program.
        sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
        // Without TSYNC the filter binds this thread alone, and goes with it.
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
            ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) != 0) {
            why = std::string("seccomp: ") + std::strerror(errno);
            return;
        }
        // The filter must be seen to answer before the call can mean anything.
        if (lacks.noReplace &&
            (::syscall(SYS_renameat2, AT_FDCWD, "", AT_FDCWD, "", kNoReplace) == 0 || errno != EINVAL)) {
            why = "the filter does not refuse RENAME_NOREPLACE";
            return;
        }
        // Empty paths name nothing, so the probe creates nothing even if it gets through: it would
        // then fail with ENOENT, and EPERM shows that the refusal is in force.
        if (lacks.hardLinks && (::linkat(AT_FDCWD, "", AT_FDCWD, "", 0) == 0 || errno != EPERM)) {
            why = "the filter does not refuse hard links";
            return;
        }
        result = call();
    }).join();
    return result;
}

namespace {

// tool goes into the command unquoted, so it must be a plain word, as the names passed by Volume
// are.
bool Have(const char* tool) {
    return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

int g_volumes = 0;

}  // namespace

Volume::Volume(Kind kind, int megabytes) : kind_(kind) {
    const std::string n = std::to_string(++g_volumes);
    image_ = Root() + "/volume-" + n + ".img";
    point = Root() + "/volume-" + n;
    if (::geteuid() != 0) {
        why = "only root can mount a volume";
        return;
    }
    const std::string size = std::to_string(megabytes) + "M";
    const std::string image = Quote(image_), at = Quote(point);
    const char* tool = kind == Kind::Ext4 ? "mkfs.ext4" : kind == Kind::Btrfs ? "mkfs.btrfs"
                     : kind == Kind::FuseFat ? "mkfs.fat" : "mount";
    if (!Have(tool)) {
        why = std::string(tool) + " is not installed";
        return;
    }
    if (kind == Kind::FuseFat && !Have("fusefat")) {
        why = "fusefat is not installed";
        return;
    }
    if (kind == Kind::FuseFat && ::access("/dev/fuse", R_OK | W_OK) != 0) {
        why = "no /dev/fuse";
        return;
    }
    ::mkdir(point.c_str(), 0755);
    std::string make;
    switch (kind) {
    case Kind::Ext4:
        make = "truncate -s " + size + " " + image + " && mkfs.ext4 -q -F " + image +
               " && mount -o loop " + image + " " + at;
        break;
    case Kind::Btrfs:
        make = "truncate -s " + size + " " + image + " && mkfs.btrfs -q -f " + image +
               " && mount -o loop " + image + " " + at + " && btrfs -q subvolume create " + at + "/sub";
        break;
    case Kind::Tmpfs:
        // noswap where the kernel has it (6.4 on): no page of it in swap, whatever
        // the machine's swap.
        make = "mount -t tmpfs -o size=" + size + ",noswap zk-tmpfs " + at + " || mount -t tmpfs -o size=" +
               size + " zk-tmpfs " + at;
        break;
    case Kind::FuseFat:
        make = "truncate -s " + size + " " + image + " && mkfs.fat " + image + " && fusefat -o rw+ " +
               image + " " + at;
        break;
    }
    mounted_ = std::system(("{ " + make + "; } >/dev/null 2>&1").c_str()) == 0;
    if (!mounted_) {
        why = std::string("could not make and mount the volume (") + tool + ", loop device or mount failed)";
        // A volume mounted before a later step failed.
        [[maybe_unused]] const int rc = std::system(("umount " + at + " >/dev/null 2>&1").c_str());
    }
}

Volume::~Volume() {
    if (mounted_) {
        const std::string at = Quote(point);
        const std::string command =
            kind_ == Kind::FuseFat ? "fusermount -u " + at + " >/dev/null 2>&1 || umount " + at : "umount " + at;
        [[maybe_unused]] const int rc = std::system(command.c_str());
    }
    ::rmdir(point.c_str());
    ::unlink(image_.c_str());
}

// One pass only: "%2541" gives "%41", not "A". A "%" without two hex digits after it is kept, so
// "a%20b%" gives "a b%".
std::string PercentDecode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// Inside single quotes sh treats nothing as special but the quote itself, so each one closes the
// string, adds an escaped quote and opens it again: it's becomes 'it'\''s'. An empty text gives
// '', which is still one argument.
std::string Quote(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') out += "'\\''";
        else out.push_back(c);
    }
    return out + "'";
}

}  // namespace zk::test
