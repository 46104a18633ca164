// Folder listings, volumes and display names on the real Linux file system.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "forms/lists.h"
#include "platform/linux/folders_linux.h"
#include "platform/linux/owners_linux.h"
#include "platform/system.h"

namespace zk {
namespace {

using linuxfs::LinuxFolders;

// A fresh folder under the temporary folder, removed with everything in it.
class TempFolder {
public:
    // mkdtemp replaces the X's inside the string itself, so `pattern` holds the real name
    // afterwards. An empty TMPDIR counts as unset. ADD_FAILURE is used because the ASSERT macros
    // return from the function, which a constructor does not allow.
    TempFolder() {
        const char* base = getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/zk-folders-XXXXXX";
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
        path = pattern;
    }
    ~TempFolder() { (void)!system(("rm -rf '" + path + "'").c_str()); }
    // A copy would remove the same folder a second time, while the first owner may still be using
    // it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string Sub(const std::string& name) const { return path + "/" + name; }
    // O_EXCL makes a name created twice fail here instead of quietly reusing the file. A failed
    // ASSERT leaves only this helper; the calling test goes on with the failure recorded.
    void File(const std::string& name) const {
        const int fd = open(Sub(name).c_str(), O_CREAT | O_WRONLY | O_EXCL, 0644);
        ASSERT_GE(fd, 0) << name << ": " << std::strerror(errno);
        close(fd);
    }
    void Folder(const std::string& name) const { ASSERT_EQ(mkdir(Sub(name).c_str(), 0755), 0); }

    std::string path;
};

// folder, hidden, system
using Kind = std::tuple<bool, bool, bool>;

// Keyed by name, so tests compare what was listed without depending on the order in which the file
// system returns entries. The check is an EXPECT because ASSERT cannot be used in a function that
// returns a value.
std::map<std::string, Kind> Listed(LinuxFolders& f, const std::string& folder) {
    std::vector<FolderEntry> entries;
    EXPECT_TRUE(f.List(folder, entries));
    std::map<std::string, Kind> out;
    for (const auto& e : entries) out[e.name] = {e.folder, e.hidden, e.system};
    return out;
}

// One entry of each sort the listing has to tell apart: plain and dotted names, bytes that are not
// valid UTF-8, a newline in a name, folders, links to a folder, to a file and to nothing, and a
// pipe. The tests below spell out this content, so a new entry here means changing their expected
// lists too.
struct Tree : TempFolder {
    Tree() {
        for (const char* name : {"visible.txt", ".hidden", "with space.txt", "caf\xe9",
                                 "new\nline", "\xc3\xa9moji \xf0\x9f\x98\x80.txt", "Zed"})
            File(name);
        Folder("sub");
        Folder(".hiddendir");
        // Link targets are relative, and so resolve against the folder holding the link, wherever
        // the temporary folder was made.
        EXPECT_EQ(symlink("sub", Sub("link-to-sub").c_str()), 0);
        EXPECT_EQ(symlink("visible.txt", Sub("link-to-file").c_str()), 0);
        EXPECT_EQ(symlink("nowhere", Sub("dangling").c_str()), 0);
        EXPECT_EQ(mkfifo(Sub("pipe").c_str(), 0644), 0);
    }
};

TEST(LinuxFolders, ListsEveryEntryWithWhatTheListsNeedToKnow) {
    Tree t;
    LinuxFolders f;
    // Links take the kind of their target: link-to-sub counts as a folder and link-to-file as a
    // plain file. A leading dot means hidden. The system flag marks what is neither file nor
    // folder once followed, here the dangling link and the pipe.
    const std::map<std::string, Kind> expected = {
        {"visible.txt", {false, false, false}},
        {".hidden", {false, true, false}},
        {"with space.txt", {false, false, false}},
        {"caf\xe9", {false, false, false}},
        {"new\nline", {false, false, false}},
        {"\xc3\xa9moji \xf0\x9f\x98\x80.txt", {false, false, false}},
        {"Zed", {false, false, false}},
        {"sub", {true, false, false}},
        {".hiddendir", {true, true, false}},
        {"link-to-sub", {true, false, false}},
        {"link-to-file", {false, false, false}},
        {"dangling", {false, false, true}},
        {"pipe", {false, false, true}},
    };
    EXPECT_EQ(Listed(f, t.path), expected);
}

TEST(LinuxFolders, ModelsShowWhatAPersonWouldPick) {
    Tree t;
    LinuxFolders f;
    FileModel files(f);
    ASSERT_TRUE(files.Open(t.path));
    // Hidden entries, system entries and folders are left out. The order ignores ASCII case, so
    // Zed follows "with space.txt", where plain byte order would put it first; the name starting
    // with byte C3 sorts after all ASCII letters.
    const std::vector<std::string> names = {"caf\xe9", "link-to-file", "new\nline", "visible.txt",
                                            "with space.txt", "Zed",
                                            "\xc3\xa9moji \xf0\x9f\x98\x80.txt"};
    EXPECT_EQ(files.Names(), names);
    // Names keeps the raw bytes, which are needed to open the file, while Display replaces the
    // lone E9 byte with U+FFFD, encoded as EF BF BD.
    EXPECT_EQ(files.Display(0), "caf\xef\xbf\xbd");

    DirModel dirs(f);
    ASSERT_TRUE(dirs.Open(t.path));
    EXPECT_EQ(dirs.Path(), t.path);
    const auto& items = dirs.Items();
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(items.front().path, "/");
    // The items run from the root down to the open folder, at CurrentIndex, and its subfolders
    // follow. That is why the loop below starts one past the current index; .hiddendir must not
    // turn up there.
    EXPECT_EQ(items[static_cast<std::size_t>(dirs.CurrentIndex())].path, t.path);
    std::vector<std::string> children;
    for (std::size_t i = static_cast<std::size_t>(dirs.CurrentIndex()) + 1; i < items.size(); ++i)
        children.push_back(items[i].path);
    EXPECT_EQ(children, (std::vector<std::string>{t.Sub("link-to-sub"), t.Sub("sub")}));

    // After a destruction the file is gone from the list.
    files.Select(4);
    // Index 4 in the sorted names above is "with space.txt"; checking it first makes sure the file
    // removed next is the selected one.
    ASSERT_EQ(files.FileName(), "with space.txt");
    ASSERT_EQ(unlink(t.Sub("with space.txt").c_str()), 0);
    // The file was removed behind the model's back, so only a refresh can notice. The selection
    // must then become empty rather than slide to the neighbour that now has index 4.
    files.Refresh();
    EXPECT_EQ(files.FileName(), "");
    EXPECT_EQ(files.Names().size(), names.size() - 1);
}

TEST(LinuxFolders, FolderThatCannotBeReadFails) {
    TempFolder t;
    t.File("plain");
    t.Folder("gone");
    // Creating the folder and removing it again gives a path that is known to be absent.
    ASSERT_EQ(rmdir(t.Sub("gone").c_str()), 0);
    LinuxFolders f;
    std::vector<FolderEntry> entries;
    const Outcome vanished = f.List(t.Sub("gone"), entries);
    EXPECT_EQ(vanished.fault, Fault::NotFound);
    EXPECT_EQ(vanished.code, ENOENT);
    EXPECT_EQ(f.List(t.Sub("plain"), entries).fault, Fault::NotFound);  // a file, not a folder

    DirModel dirs(f);
    ASSERT_TRUE(dirs.Open(t.path));
    // A failed Open must leave the model on the folder it had, so the list still matches the path
    // it shows.
    EXPECT_FALSE(dirs.Open(t.Sub("gone")));
    EXPECT_EQ(dirs.Path(), t.path);

    std::string folder = "unchanged";
    // The same missing folder is reported as Unavailable when asked for as a drive, not NotFound
    // as from List, and the output string must stay untouched.
    EXPECT_EQ(f.DriveFolder(t.Sub("gone"), folder).fault, Fault::Unavailable);
    EXPECT_EQ(folder, "unchanged");
}

TEST(LinuxFolders, FolderWithoutPermissionFails) {
    // Root can read a folder of mode 0, so the denial expected below would not happen.
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    TempFolder t;
    t.Folder("closed");
    ASSERT_EQ(chmod(t.Sub("closed").c_str(), 0), 0);
    LinuxFolders f;
    std::vector<FolderEntry> entries;
    EXPECT_EQ(f.List(t.Sub("closed"), entries).fault, Fault::Denied);
    std::string folder;
    EXPECT_EQ(f.DriveFolder(t.Sub("closed"), folder).fault, Fault::Unavailable);
    // The mode is given back before the destructor's `rm -rf` has to deal with the folder.
    chmod(t.Sub("closed").c_str(), 0755);
}

// Runs against whatever is mounted on the machine, so it checks only rules that hold everywhere:
// the root comes first, drive and root are the same path, kernel trees are absent, and each volume
// is an existing folder.
TEST(LinuxFolders, VolumesHoldTheRootAndOnlyFolders) {
    LinuxFolders f;
    const auto volumes = f.Volumes();
    ASSERT_FALSE(volumes.empty());
    EXPECT_EQ(volumes.front().drive, "/");
    for (const auto& v : volumes) {
        SCOPED_TRACE(v.drive);
        EXPECT_EQ(v.drive, v.root);
        EXPECT_FALSE(v.drive.starts_with("/proc") || v.drive.starts_with("/sys") ||
                     v.drive.starts_with("/dev"));
        struct stat st {};
        EXPECT_EQ(stat(v.root.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
    }
    std::string folder;
    ASSERT_TRUE(f.DriveFolder("/", folder));
    EXPECT_EQ(folder, "/");
}

TEST(LinuxFolders, CurrentFolderIsTheProcessFolder) {
    TempFolder t;
    // getcwd fills this buffer and ends the path with a NUL; the c_str() passed to chdir at the
    // end stops there, so the padding does no harm. The working folder belongs to the whole
    // process, and later tests should find it as it was.
    std::string before(4096, '\0');
    ASSERT_NE(getcwd(before.data(), before.size()), nullptr);
    ASSERT_EQ(chdir(t.path.c_str()), 0);
    // The temporary folder may be reached through a symbolic link, so the expected path is the
    // resolved one.
    const linuxfs::Malloced<char> real(realpath(t.path.c_str(), nullptr));
    ASSERT_TRUE(real);
    const std::string expected = real.get();
    EXPECT_EQ(MakeSystemFolders()->CurrentFolder(), expected);
    ASSERT_EQ(chdir(before.c_str()), 0);
}

TEST(LinuxFolders, DisplayNamesAreValidUtf8) {
    // Each byte of a broken sequence gets its own U+FFFD instead of one for the whole sequence:
    // the two bytes E2 82 of a cut-off character give two, and the four bytes F4 90 80 80 give
    // four. Valid text passes through unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"plain.txt", "plain.txt"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
        {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
        {"caf\xe9", "caf\xef\xbf\xbd"},                                 // Latin-1
        {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},                       // overlong '/'
        {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},       // a lone surrogate
        {"a\xe2\x82", "a\xef\xbf\xbd\xef\xbf\xbd"},                     // cut short
        {"\xf4\x90\x80\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // past U+10FFFF
    };
    LinuxFolders f;
    for (const auto& [bytes, shown] : cases) EXPECT_EQ(f.DisplayName(bytes), shown);
}

// Mount tables of a desktop and of a container, as the kernel writes them.
TEST(LinuxVolumes, KeepsWhatAUserWouldPick) {
    const char* table =
        "22 1 0:21 / /proc rw,relatime shared:5 - proc proc rw\n"
        "23 1 0:22 / /sys rw shared:6 - sysfs sysfs rw\n"
        "24 1 0:5 / /dev rw - devtmpfs udev rw,size=8g\n"
        "25 24 0:23 / /dev/pts rw - devpts devpts rw\n"
        "26 1 0:24 / /run rw - tmpfs tmpfs rw\n"
        "27 1 8:2 /@ / rw,relatime shared:1 - btrfs /dev/sda2 rw,ssd\n"
        "28 1 8:2 /@home /home rw,relatime shared:2 - btrfs /dev/sda2 rw,ssd\n"
        "29 23 0:26 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"
        "30 1 7:1 / /snap/core22/864 ro - squashfs /dev/loop1 ro\n"
        "31 1 8:1 / /boot/efi rw - vfat /dev/sda1 rw\n"
        "32 26 0:40 / /run/user/1000 rw - tmpfs tmpfs rw\n"
        "33 32 0:41 / /run/user/1000/gvfs rw - fuse.gvfsd-fuse gvfsd-fuse rw\n"
        "34 26 8:17 / /run/media/ann/CL\\303\\211\\040USB rw - vfat /dev/sdb1 rw\n"
        "35 1 8:33 / /media/disk rw - ext4 /dev/sdc1 rw\n"
        "36 1 8:49 / /mnt/nas rw - nfs4 nas:/export rw\n"
        "37 1 0:50 / /mnt/ram rw - tmpfs tmpfs rw\n"
        "38 1 0:51 / /tmp rw - tmpfs tmpfs rw\n"
        "39 1 8:65 / /data rw - xfs /dev/sde1 rw\n"
        "40 1 0:52 / /home/ann/remote rw - fuse.sshfs ann@host: rw\n"
        "41 1 0:53 / /var/lib/docker/overlay2/x/merged rw - overlay overlay rw\n"
        "42 1 0:54 / /proc/sys/fs/binfmt_misc rw - binfmt_misc binfmt_misc rw\n"
        "bad line\n"
        // a container: the root is a layer, the rest bound in
        "100 90 0:60 / / rw - overlay overlay rw,lowerdir=/a:/b\n"
        "101 100 0:61 / /dev/shm rw - tmpfs shm rw\n"
        "102 100 254:1 /docker/hosts /etc/hosts rw - ext4 /dev/vda1 rw\n";
    std::vector<std::string> kept;
    for (const auto& m : ParseMountTable(table))
        if (linuxfs::UserVolume(m)) kept.push_back(m.point);
    const std::vector<std::string> expected = {
        "/",  "/home", "/run/media/ann/CL\xc3\x89 USB", "/media/disk", "/mnt/nas", "/mnt/ram",
        "/data", "/home/ann/remote", "/", "/etc/hosts"};  // a bound file goes at the folder check
    EXPECT_EQ(kept, expected);
}

}  // namespace
}  // namespace zk
