// ReadLayout on the folders at hand, and the mount-table and magic-number readers
// as tables of lines.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/linux/layout_linux.h"
#include "platform/linux/sys_linux.h"
#include "tests/linux/layout/images.h"
#include "tests/linux/layout/layout_support.h"

namespace zk::linuxfs {
namespace {

using test::Scratch;

// One mount line and what ParseMountLine must make of it. A refused line gives just name, line and
// false; the defaults fill the rest and are not compared. `fields` holds the optional fields
// before the lone "-", possibly none, and `superOptions` the list at the end of the line. `name`
// becomes part of the test's name, so it must be unique and made of characters gtest accepts.
struct LineCase {
    const char* name;
    const char* line;
    bool ok;
    unsigned major = 0, minor = 0;
    const char* root = "";
    const char* point = "";
    std::vector<std::string> options = {}, fields = {};
    const char* type = "";
    const char* source = "";
    std::vector<std::string> superOptions = {};
};

class MountLineTable : public testing::TestWithParam<LineCase> {};

TEST_P(MountLineTable, ReadsEachField) {
    const LineCase& c = GetParam();
    MountLine m;
    // A wrong verdict ends the test here, since the fields would then mean nothing.
    ASSERT_EQ(ParseMountLine(c.line, m), c.ok) << c.line;
    // What a refused line leaves in m is not checked.
    if (!c.ok) return;
    EXPECT_EQ(m.major, c.major);
    EXPECT_EQ(m.minor, c.minor);
    EXPECT_EQ(m.root, c.root);
    EXPECT_EQ(m.point, c.point);
    EXPECT_EQ(m.options, c.options);
    EXPECT_EQ(m.fields, c.fields);
    EXPECT_EQ(m.type, c.type);
    EXPECT_EQ(m.source, c.source);
    EXPECT_EQ(m.superOptions, c.superOptions);
}

// The lines have the form of /proc/self/mountinfo, where space, tab, newline and backslash inside
// a path are written as a backslash and three octal digits. "\\040" in the source is thus four
// characters that must become one space, and "/a\\134b" must become a, backslash, b. The line
// ending in a newline checks that the newline does not stick to "data=journal".
INSTANTIATE_TEST_SUITE_P(
    Lines, MountLineTable,
    testing::Values(
        LineCase{"NoOptionalFields", "28 1 254:0 / / rw,relatime - ext4 /dev/vda rw,discard", true,
                 254, 0, "/", "/", {"rw", "relatime"}, {}, "ext4", "/dev/vda", {"rw", "discard"}},
        LineCase{"SeveralOptionalFields",
                 "36 35 98:0 /mnt1 /mnt/parent rw,noatime shared:1 master:2 propagate_from:3 - "
                 "ext3 /dev/root rw,errors=continue,data=journal\n",
                 true, 98, 0, "/mnt1", "/mnt/parent", {"rw", "noatime"},
                 {"shared:1", "master:2", "propagate_from:3"}, "ext3", "/dev/root",
                 {"rw", "errors=continue", "data=journal"}},
        LineCase{"EscapedSpaceTabNewlineBackslash",
                 "90 28 7:3 /a\\134b /media/My\\040Disk\\011x\\012y rw shared:7 - vfat "
                 "/dev/loop3 rw,uid=1000",
                 true, 7, 3, "/a\\b", "/media/My Disk\tx\ny", {"rw"}, {"shared:7"}, "vfat",
                 "/dev/loop3", {"rw", "uid=1000"}},
        LineCase{"FuseSubtypeAndLargeNumbers",
                 "512 28 0:1234 / /home/u/remote rw,nosuid,nodev - fuse.sshfs u@host:/srv "
                 "rw,user_id=1000,group_id=1000",
                 true, 0, 1234, "/", "/home/u/remote", {"rw", "nosuid", "nodev"}, {}, "fuse.sshfs",
                 "u@host:/srv", {"rw", "user_id=1000", "group_id=1000"}},
        LineCase{"BackslashNotFollowedByOctalStays",
                 "40 28 8:1 / /mnt/a\\x rw - xfs /dev/sda1 rw", true, 8, 1, "/", "/mnt/a\\x", {"rw"},
                 {}, "xfs", "/dev/sda1", {"rw"}},
        LineCase{"NoSeparator", "28 1 254:0 / / rw,relatime ext4 /dev/vda rw", false},
        LineCase{"NothingAfterSeparator", "28 1 254:0 / / rw,relatime - ext4", false},
        LineCase{"ExtraFieldAfterSuperOptions", "28 1 254:0 / / rw - ext4 /dev/vda rw extra",
                 false},
        LineCase{"DeviceWithoutColon", "28 1 2540 / / rw - ext4 /dev/vda rw", false},
        LineCase{"EmptyLine", "", false}),
    [](const testing::TestParamInfo<LineCase>& p) { return std::string(p.param.name); });

TEST(MountOfDevice, TakesTheFirstLineOfTheDeviceNumber) {
    const std::vector<MountLine> mounts = ParseMountTable(
        "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
        "garbage that is no mount line\n"
        "28 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
        "50 28 7:1 / /mnt/j rw - ext4 /dev/loop1 rw,data=journal\n"
        "51 28 7:10 / /mnt/x rw - xfs /dev/loop10 rw\n"
        "52 28 7:1 /sub /mnt/bind rw - ext4 /dev/loop1 rw,data=journal\n");
    const MountLine* m = MountOfDevice(mounts, 7, 1);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->point, "/mnt/j");
    EXPECT_EQ(m->superOptions.back(), "data=journal");
    m = MountOfDevice(mounts, 7, 10);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->type, "xfs");
    EXPECT_EQ(MountOfDevice(mounts, 1, 7), nullptr);
    EXPECT_EQ(MountOfDevice(mounts, 0, 99), nullptr);
}

// The one reader of the table, over this system's files: a table at a given path,
// one that is not there (no /proc), and this process's own.
TEST(ReadMountTable, ReadsTheTableAtAPathOrSaysItIsMissing) {
    Scratch scratch("mounts");
    ASSERT_FALSE(scratch.path.empty());
    const std::string path = scratch / "mountinfo";
    const std::string table =
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "not a mount line\n"
        "31 22 8:17 / /media/My\\040Disk rw,nosuid shared:7 master:2 - vfat /dev/sdb1 rw,uid=1000\n"
        "32 22 0:40 / /tmp rw - tmpfs tmpfs rw";  // the last line without its newline
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, table.data(), table.size()), static_cast<ssize_t>(table.size()));
        ::close(fd);
    }
    LocalSys sys;
    std::vector<MountLine> mounts(1);  // stale content must go
    ASSERT_TRUE(ReadMountTable(sys, mounts, path));
    ASSERT_EQ(mounts.size(), 3u);
    EXPECT_EQ(mounts[1].id, 31u);
    EXPECT_EQ(mounts[1].point, "/media/My Disk");
    EXPECT_EQ(mounts[1].fields, (std::vector<std::string>{"shared:7", "master:2"}));
    EXPECT_EQ(mounts[1].type, "vfat");
    EXPECT_EQ(mounts[2].point, "/tmp");
    EXPECT_EQ(MountHolding(mounts, "/media/My Disk/a1"), &mounts[1]);

    mounts.resize(2);
    EXPECT_FALSE(ReadMountTable(sys, mounts, scratch / "absent"));
    EXPECT_TRUE(mounts.empty());

    struct stat st {};
    if (::stat(kOwnMountTable, &st) != 0) GTEST_SKIP() << "this system has no " << kOwnMountTable;
    ASSERT_TRUE(ReadMountTable(sys, mounts));
    EXPECT_NE(MountHolding(mounts, "/"), nullptr);
}

// `magic` is the file system's number as statfs gives it, `mountType` the type named by the mount
// table, empty when no line was found, and `kind` the name KindName must return for the two.
struct KindCase {
    unsigned long magic;
    const char* mountType;
    const char* kind;
};

class KindTable : public testing::TestWithParam<KindCase> {};

// These tests are numbered, not named, so the failure text gives the magic in hex and the mount
// type to find the row by.
TEST_P(KindTable, NamesTheFileSystem) {
    const KindCase& c = GetParam();
    EXPECT_EQ(KindName(c.magic, c.mountType), c.kind)
        << std::hex << c.magic << " mounted as '" << c.mountType << "'";
}

// A known magic outranks the mount table: 0x9123683E is "btrfs" even when mounted as "ext4". Where
// one magic serves several file systems the mount type chooses among them: 0xEF53 takes "ext2" or
// "ext3" from it, and falls back to "ext4" for "xfs" or an empty type. The FUSE rows keep the full
// mounted type and give "fuse" without one. On a 64-bit machine the sign-extended row is
// 0xFFFFFFFFFF534D42, which must count as 0xFF534D42.
INSTANTIATE_TEST_SUITE_P(
    Magics, KindTable,
    testing::Values(KindCase{0xEF53, "ext4", "ext4"}, KindCase{0xEF53, "ext3", "ext3"},
                    KindCase{0xEF53, "ext2", "ext2"},
                    // Not found in the mount table (or a name it should not take).
                    KindCase{0xEF53, "", "ext4"}, KindCase{0xEF53, "xfs", "ext4"},
                    KindCase{0x58465342, "xfs", "xfs"}, KindCase{0x9123683E, "", "btrfs"},
                    KindCase{0x9123683E, "ext4", "btrfs"}, KindCase{0xCA451A4E, "", "bcachefs"},
                    KindCase{0x2FC12FC1, "zfs", "zfs"}, KindCase{0x3434, "nilfs2", "nilfs2"},
                    KindCase{0x794C7630, "overlay", "overlay"}, KindCase{0x01021994, "tmpfs", "tmpfs"},
                    KindCase{0x65735546, "fuse.sshfs", "fuse.sshfs"},
                    KindCase{0x65735546, "fuseblk", "fuseblk"}, KindCase{0x65735546, "", "fuse"},
                    KindCase{0x6969, "nfs4", "nfs"}, KindCase{0xFF534D42, "smb3", "smb3"},
                    KindCase{0xFF534D42, "cifs", "cifs"}, KindCase{0xFE534D42, "", "smb3"},
                    KindCase{0xF2F52010, "f2fs", "f2fs"}, KindCase{0x4D44, "vfat", "vfat"},
                    KindCase{0x2011BAB0, "exfat", "exfat"}, KindCase{0x7366746E, "ntfs3", "ntfs3"},
                    // The 64-bit f_type of a negative 32-bit magic.
                    KindCase{static_cast<unsigned long>(static_cast<long>(
                                 static_cast<int>(0xFF534D42u))),
                             "cifs", "cifs"},
                    // A magic the table does not know: the mount table's name.
                    KindCase{0x12345678, "somefs", "somefs"}, KindCase{0x12345678, "", ""}));

// A file of many extents: every other 4 KiB block written, so that no two runs of
// data can merge, then pushed to the disk.
TEST(ReadLayout, ReadsTenThousandExtentsWholeAndInOrder) {
    Scratch scratch("layout");
    // With an empty path, scratch / "sparse" would be "/sparse", in the root folder.
    ASSERT_FALSE(scratch.path.empty());
    const std::string path = scratch / "sparse";
    const int blocks = test::kManyBlocks;
    // 10240 blocks make 40 MiB of data spread over nearly 80 MiB of file.
    ASSERT_TRUE(test::WriteEveryOtherBlock(path, blocks));

    Layout layout;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // The descriptor is closed before the outcome is asserted, because a failing ASSERT returns at
    // once and would leave it open.
    const Outcome outcome = ReadLayout(fd, layout);
    ::close(fd);
    ASSERT_TRUE(outcome) << static_cast<int>(outcome.fault) << " errno " << outcome.code;
    // Checked after the outcome, so that a real error fails the test and does not pass for a file
    // system without an extent map.
    if (!layout.known)
        GTEST_SKIP() << "the build folder's file system (" << layout.kind
                     << ") gives no extent map; the loop-image tests cover this as root";
    EXPECT_TRUE(test::EveryOtherBlock(layout, blocks));
}

// A known layout without extents is a different answer from a layout that is not known, and here
// it must be the first. The extent put in beforehand catches a ReadLayout that merely appends to
// what it is given.
TEST(ReadLayout, EmptyFileHasNoExtents) {
    Scratch scratch("layout");
    const std::string path = scratch / "empty";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    Layout layout;
    layout.extents.push_back({1, 2, 3, 0});  // stale content must go
    const Outcome outcome = ReadLayout(fd, layout);
    ::close(fd);
    ASSERT_TRUE(outcome);
    if (!layout.known) GTEST_SKIP() << layout.kind << " gives no extent map";
    EXPECT_TRUE(layout.extents.empty());
    EXPECT_FALSE(layout.kind.empty());
}

TEST(ReadLayout, RefusesAnythingButARegularFile) {
    Scratch scratch("layout");
    // Opening a folder for reading succeeds, so the refusal has to come from ReadLayout itself.
    const int fd = ::open(scratch.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    Layout layout;
    const Outcome outcome = ReadLayout(fd, layout);
    ::close(fd);
    EXPECT_EQ(outcome.fault, Fault::NotRegular);
    // A refusal must leave known false, so that a caller looking at the layout alone does not take
    // it for a result.
    EXPECT_FALSE(layout.known);
}

// The swap table as a system gives it, or none at all.
class SwapTable final : public SysReader {
public:
    explicit SwapTable(const char* text) : text_(text) {}
    bool Read(const std::string& path, std::string& text) override {
        if (path != "/proc/swaps" || !text_) return false;
        text = text_;
        return true;
    }
    std::vector<std::string> List(const std::string&) override { return {}; }

private:
    const char* text_;
};

// A tmpfs's pages may sit in swap while any swap area is on, unless it was mounted
// "noswap"; a system without the table cannot say, and is not taken at its word.
TEST(MaySwap, ATmpfsWhileSwapIsOn) {
    const char* header = "Filename\t\t\t\tType\t\tSize\t\tUsed\t\tPriority\n";
    const std::string on = std::string(header) + "/dev/zram0 partition\t8388604\t0\t100\n";
    MountLine tmpfs, noswap, ext4;
    ASSERT_TRUE(ParseMountLine("26 1 0:24 / /run rw - tmpfs tmpfs rw,size=8g", tmpfs));
    ASSERT_TRUE(ParseMountLine("27 1 0:25 / /mnt/ram rw - tmpfs tmpfs rw,noswap", noswap));
    ASSERT_TRUE(ParseMountLine("22 1 8:1 / / rw - ext4 /dev/sda1 rw", ext4));
    struct Case {
        const char* what;
        const MountLine& mount;
        const char* swaps;
        bool may;
    } const cases[] = {
        {"tmpfs, no swap area", tmpfs, header, false},
        {"tmpfs, a swap area on", tmpfs, on.c_str(), true},
        {"tmpfs, no table to read", tmpfs, nullptr, true},
        {"tmpfs mounted noswap", noswap, on.c_str(), false},
        {"ext4 keeps its pages in its blocks", ext4, on.c_str(), false},
    };
    for (const Case& c : cases) {
        SwapTable sys(c.swaps);
        EXPECT_EQ(MaySwap(c.mount, sys), c.may) << c.what;
    }
}

// tmpfs keeps no block map: the layout is not known, and that is no failure. Its
// pages may have gone to swap as this system's own table says; never from a tmpfs
// mounted "noswap" (Linux 6.4 and later, as root).
TEST(ReadLayout, TmpfsGivesNoExtentMap) {
    std::string folder = "/dev/shm";
    struct statfs fs{};
    std::unique_ptr<Scratch> own;
    struct Unmount {
        std::string point;
        ~Unmount() {
            if (!point.empty()) test::Sh("umount '" + point + "'");
        }
    } mounted;
    if (::statfs(folder.c_str(), &fs) != 0 || static_cast<unsigned>(fs.f_type) != 0x01021994u) {
        if (::geteuid() != 0) GTEST_SKIP() << "/dev/shm is no tmpfs and mounting one needs root";
        own = std::make_unique<Scratch>("tmpfs");
        if (test::Sh("mount -t tmpfs -o size=16m zk '" + own->path + "'") != 0)
            GTEST_SKIP() << "no tmpfs at /dev/shm and none can be mounted";
        folder = own->path;
        mounted.point = folder;
    }
    std::string path = folder + "/zk-layout-XXXXXX";
    const int fd = ::mkstemp(path.data());
    ASSERT_GE(fd, 0) << std::strerror(errno);
    ASSERT_EQ(::write(fd, "some data", 9), 9);
    Layout layout;
    const Outcome outcome = ReadLayout(fd, layout);
    ::close(fd);
    ::unlink(path.c_str());
    EXPECT_TRUE(outcome);
    EXPECT_FALSE(layout.known);
    EXPECT_TRUE(layout.extents.empty());
    EXPECT_EQ(layout.kind, "tmpfs");
    std::string swaps;
    const bool swapOn = !LocalSys().Read("/proc/swaps", swaps) ||
                        std::count(swaps.begin(), swaps.end(), '\n') > 1;
    const bool noswap = test::Sh("grep -q ' " + folder + " .* - tmpfs .*noswap' /proc/self/mountinfo") == 0;
    EXPECT_EQ(layout.swapped, swapOn && !noswap) << swaps;

    if (::geteuid() != 0) return;
    Scratch spared("noswap");
    if (test::Sh("mount -t tmpfs -o size=1m,noswap zk '" + spared.path + "' 2>/dev/null") != 0) {
        std::printf("(no tmpfs mounted noswap: a kernel before 6.4)\n");
        return;
    }
    const Unmount again{spared.path};
    const std::string file = spared / "spared";
    const int sfd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(sfd, 0) << std::strerror(errno);
    ASSERT_EQ(::write(sfd, "some data", 9), 9);
    Layout spare;
    EXPECT_TRUE(ReadLayout(sfd, spare));
    ::close(sfd);
    EXPECT_EQ(spare.kind, "tmpfs");
    EXPECT_FALSE(spare.swapped) << "a tmpfs mounted noswap";
}

}  // namespace
}  // namespace zk::linuxfs
