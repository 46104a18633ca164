// The desktop shell on Linux: the freedesktop Trash through GIO, and the URL
// opener, replaced by a recording script first in PATH.

#include <gtest/gtest.h>

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/owners_linux.h"
#include "platform/linux/shell_linux.h"
#include "tests/linux/platform/support.h"

namespace zk {
namespace {

using linuxfs::LinuxShell;
using test::TempFolder;
using test::Trash;

class RecycleBin : public testing::Test {
protected:
    void SetUp() override { Trash::Clear(); }
    void TearDown() override { Trash::Clear(); }

    // Sends name of the folder at path to the Trash, with the identity it has now.
    Outcome Recycle(const std::string& folder, const std::string& name, Disposal& disposal) {
        auto held = test::Hold(folder);
        if (!held) return Fail(Fault::Other);
        return shell.DeleteToRecycleBin(*held, name, test::IdOf(folder + "/" + name), disposal);
    }
    LinuxShell shell;
};

TEST_F(RecycleBin, AMissingNameIsNotFound) {
    TempFolder f;
    auto held = test::Hold(f.path);
    ASSERT_TRUE(held);
    Disposal d = Disposal::Recycled;
    EXPECT_EQ(shell.DeleteToRecycleBin(*held, "absent", FileId{}, d).fault, Fault::NotFound);
    EXPECT_EQ(shell.DeleteToRecycleBin(*held, "", FileId{}, d).fault, Fault::NotFound);
    EXPECT_TRUE(Trash::Entries().empty());
}

TEST_F(RecycleBin, ANameCutShortByANulOrHoldingASlashTouchesNothing) {
    TempFolder f;
    test::Put(f / "a1", "x");
    ASSERT_EQ(::mkdir((f / "in").c_str(), 0755), 0);
    test::Put(f / "in/a1", "y");
    auto held = test::Hold(f.path);
    ASSERT_TRUE(held);
    const test::Tree before = test::Snapshot(f.path);
    Disposal d = Disposal::Recycled;
    EXPECT_EQ(shell.DeleteToRecycleBin(*held, std::string("a1\0.bak", 7), test::IdOf(f / "a1"), d).fault,
              Fault::BadName);
    EXPECT_EQ(shell.DeleteToRecycleBin(*held, "in/a1", test::IdOf(f / "in/a1"), d).fault, Fault::BadName);
    EXPECT_TRUE(test::SameTree(before, test::Snapshot(f.path)));
    EXPECT_TRUE(Trash::Entries().empty());
}

// Another file under the name than the one the engine emptied: it stays.
TEST_F(RecycleBin, AStrangerUnderTheNameStaysWhereItIs) {
    TempFolder f;
    test::Put(f / "a1", "vid\xc3\xa9");
    test::Put(f / "autre", "\xc3\xa9tranger");
    auto held = test::Hold(f.path);
    ASSERT_TRUE(held);
    Disposal d = Disposal::Recycled;
    EXPECT_EQ(shell.DeleteToRecycleBin(*held, "a1", test::IdOf(f / "autre"), d).fault, Fault::Changed);
    EXPECT_EQ(test::Get(f / "a1"), "vid\xc3\xa9");
    EXPECT_TRUE(Trash::Entries().empty());
}

TEST_F(RecycleBin, TheTrashPathValueEscapesAllButPlainBytes) {
    EXPECT_EQ(linuxfs::TrashPathValue("/home/ann/a b%\xff-_.~"), "/home/ann/a%20b%25%FF-_.~");
}

// Whatever a name holds, success means the file left its folder for the Trash and
// the entry records the path exactly, as gio reads it too; a failure means it is
// still where it was.
class RecycleName : public RecycleBin, public testing::WithParamInterface<std::string> {};

TEST_P(RecycleName, OkOnlyWhenItIsInTheTrashUnderItsPath) {
    TempFolder f;
    const std::string path = f / GetParam();
    test::Put(path, "x");
    Disposal disposal = Disposal::DeletedForGood;
    const Outcome moved = Recycle(f.path, GetParam(), disposal);
    const auto entries = Trash::Entries();
    if (moved) {
        EXPECT_EQ(disposal, Disposal::Recycled);
        EXPECT_FALSE(test::Exists(path));
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(Trash::OriginalPath(entries[0]), path);
        EXPECT_TRUE(Trash::Valid(Trash::Info(entries[0]).value_or("")));
        EXPECT_EQ(test::Get(Trash::FilePath(entries[0])), "x");
        // gio lists the Trash of every mounted volume: only this run's count.
        auto listed = test::GioOriginalPaths();
        std::erase_if(listed, [](const std::string& p) { return !p.starts_with(test::Root() + "/"); });
        EXPECT_EQ(listed, std::vector<std::string>{path});
    } else {
        EXPECT_TRUE(test::Exists(path));
        EXPECT_TRUE(entries.empty());
        EXPECT_TRUE(test::Names(Trash::Dir() + "/files").empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Names, RecycleName,
                         testing::Values("a1", "\xff\xfe", "deux mots", "-rf", "ligne\nsuivante",
                                         "100%25 s\xc3\xbbr", "%41 #?&=+", std::string(255, 'n')));

// A second a1 from another folder gets an entry of its own; the first stays.
TEST_F(RecycleBin, ATakenEntryNameGetsANumber) {
    TempFolder one("one"), two("two");
    test::Put(one / "a1", "one");
    test::Put(two / "a1", "two");
    Disposal d = Disposal::DeletedForGood;
    ASSERT_TRUE(Recycle(one.path, "a1", d));
    ASSERT_TRUE(Recycle(two.path, "a1", d));
    auto entries = Trash::Entries();
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"a1", "a1.2"}));
    EXPECT_EQ(Trash::OriginalPath("a1"), one / "a1");
    EXPECT_EQ(Trash::OriginalPath("a1.2"), two / "a1");
    EXPECT_EQ(test::Get(Trash::FilePath("a1")), "one");
    EXPECT_EQ(test::Get(Trash::FilePath("a1.2")), "two");
}

// Someone made the Trash's files folder a link into another folder: nothing is
// moved through it.
TEST_F(RecycleBin, RefusesATrashFolderThatIsALink) {
    TempFolder f, elsewhere("elsewhere");
    test::Put(f / "a1", "x");
    std::filesystem::create_directories(Trash::Dir() + "/info");
    ASSERT_EQ(::symlink(elsewhere.path.c_str(), (Trash::Dir() + "/files").c_str()), 0);
    Disposal d = Disposal::Recycled;
    const Outcome o = Recycle(f.path, "a1", d);
    EXPECT_FALSE(o);
    EXPECT_EQ(test::Get(f / "a1"), "x");
    EXPECT_TRUE(elsewhere.Names().empty());
    EXPECT_TRUE(Trash::Entries().empty());
}

// Where the file goes on a volume of its own: that volume's Trash at its top,
// $top/.Trash/$uid when an administrator made a sticky $top/.Trash, else
// $top/.Trash-$uid; the path is told from the top.
struct VolumeTrash {
    const char* what;
    std::function<void(const std::string& top)> prepare;
    const char* trash;  // below the top, with the uid after it
};

void PrintTo(const VolumeTrash& v, std::ostream* os) { *os << v.what; }

class RecycleOnVolume : public RecycleBin, public testing::WithParamInterface<VolumeTrash> {};

TEST_P(RecycleOnVolume, GoesToThatVolumesTrash) {
    test::Volume v(test::Volume::Kind::Ext4, 16);
    if (!v) GTEST_SKIP() << v.why;
    GetParam().prepare(v.point);
    ASSERT_EQ(::mkdir((v.point + "/docs").c_str(), 0755), 0);
    test::Put(v.point + "/docs/a1", "ailleurs");
    test::Tree before = test::Snapshot(v.point);
    Disposal disposal = Disposal::DeletedForGood;
    ASSERT_TRUE(Recycle(v.point + "/docs", "a1", disposal));
    EXPECT_EQ(disposal, Disposal::Recycled);

    const std::string trash = v.point + "/" + GetParam().trash + std::to_string(::geteuid());
    const auto info = test::Get(trash + "/info/a1.trashinfo");
    ASSERT_TRUE(info) << "no a1 in " << trash;
    EXPECT_TRUE(Trash::Valid(*info));
    EXPECT_NE(info->find("\nPath=docs/a1\n"), std::string::npos) << *info;
    EXPECT_EQ(test::Get(trash + "/files/a1"), "ailleurs");
    EXPECT_TRUE(Trash::Entries().empty());
    // Besides the Trash it made, nothing on the volume changed but the file's leaving.
    test::Tree after = test::Snapshot(v.point);
    std::erase_if(after, [&](const auto& e) { return (v.point + "/" + e.first).starts_with(trash); });
    before.erase("docs/a1");
    EXPECT_TRUE(test::SameTree(before, after));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, RecycleOnVolume,
    testing::Values(
        VolumeTrash{"own", [](const std::string&) {}, ".Trash-"},
        VolumeTrash{"shared_sticky",
                    [](const std::string& top) {
                        ASSERT_EQ(::mkdir((top + "/.Trash").c_str(), 0777), 0);
                        ASSERT_EQ(::chmod((top + "/.Trash").c_str(), 01777), 0);
                    },
                    ".Trash/"},
        // Not sticky: anyone could take another user's folder in it.
        VolumeTrash{"shared_not_sticky",
                    [](const std::string& top) { ASSERT_EQ(::mkdir((top + "/.Trash").c_str(), 0777), 0); },
                    ".Trash-"},
        VolumeTrash{"shared_is_a_link",
                    [](const std::string& top) {
                        ASSERT_EQ(::mkdir((top + "/sticky").c_str(), 0777), 0);
                        ASSERT_EQ(::chmod((top + "/sticky").c_str(), 01777), 0);
                        ASSERT_EQ(::symlink("sticky", (top + "/.Trash").c_str()), 0);
                    },
                    ".Trash-"}),
    [](const testing::TestParamInfo<VolumeTrash>& i) { return std::string(i.param.what); });

// Volumes that no desktop Trash takes: the file is deleted for good and that is
// what the call says; nothing else on the volume changes.
struct NoTrash {
    const char* what;
    test::Volume::Kind kind;
    int megabytes;
    const char* folder;  // below the mount point
};

void PrintTo(const NoTrash& v, std::ostream* os) { *os << v.what; }

class RecycleWithoutTrash : public RecycleBin, public testing::WithParamInterface<NoTrash> {};

TEST_P(RecycleWithoutTrash, DeletesForGoodAndSaysSo) {
    const NoTrash& c = GetParam();
    std::unique_ptr<test::Volume> v = std::make_unique<test::Volume>(c.kind, c.megabytes);
    std::unique_ptr<TempFolder> shm;
    std::string top = v->point;
    if (!*v && c.kind == test::Volume::Kind::Tmpfs && test::IsTmpfs("/dev/shm")) {
        shm = std::make_unique<TempFolder>("zk", "/dev/shm");  // tmpfs of its own, if not a new mount
        top = shm->path;
    } else if (!*v) {
        GTEST_SKIP() << v->why;
    }
    const std::string folder = top + "/" + c.folder;
    std::filesystem::create_directories(folder);
    test::Put(folder + "/a1", "emptied");
    test::Put(folder + "/other", "stays");
    const FileId id = test::IdOf(folder + "/a1");
    const test::Tree before = test::Without(test::Snapshot(top), id);

    Disposal disposal = Disposal::Recycled;
    const Outcome o = Recycle(folder, "a1", disposal);
    ASSERT_TRUE(o) << "fault " << static_cast<int>(o.fault) << " errno " << o.code;
    EXPECT_EQ(disposal, Disposal::DeletedForGood);
    EXPECT_FALSE(test::Exists(folder + "/a1"));
    EXPECT_TRUE(test::SameTree(before, test::Snapshot(top)));
    EXPECT_TRUE(Trash::Entries().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Volumes, RecycleWithoutTrash,
    testing::Values(NoTrash{"tmpfs", test::Volume::Kind::Tmpfs, 16, "docs"},
                    // Its files have a device number of their own that no mount shows.
                    NoTrash{"btrfs_subvolume", test::Volume::Kind::Btrfs, 160, "sub/docs"}),
    [](const testing::TestParamInfo<NoTrash>& i) { return std::string(i.param.what); });

// The same btrfs volume at its top is a volume with a Trash of its own.
TEST_F(RecycleBin, OnTheTopOfABtrfsVolumeTheFileGoesToItsTrash) {
    test::Volume v(test::Volume::Kind::Btrfs, 160);
    if (!v) GTEST_SKIP() << v.why;
    test::Put(v.point + "/a1", "top");
    Disposal disposal = Disposal::DeletedForGood;
    ASSERT_TRUE(Recycle(v.point, "a1", disposal));
    EXPECT_EQ(disposal, Disposal::Recycled);
    EXPECT_EQ(test::Get(v.point + "/.Trash-" + std::to_string(::geteuid()) + "/files/a1"), "top");
}

// FAT through FUSE: no hard links, no RENAME_NOREPLACE, still a Trash at its top.
TEST_F(RecycleBin, OnAFuseFatVolumeTheFileGoesToItsTrash) {
    test::Volume v(test::Volume::Kind::FuseFat, 16);
    if (!v) GTEST_SKIP() << v.why;
    test::Put(v.point + "/a1", "fat");
    test::Put(v.point + "/other", "stays");
    Disposal disposal = Disposal::DeletedForGood;
    const Outcome o = Recycle(v.point, "a1", disposal);
    ASSERT_TRUE(o) << "fault " << static_cast<int>(o.fault) << " errno " << o.code;
    EXPECT_EQ(disposal, Disposal::Recycled);
    const std::string trash = v.point + "/.Trash-" + std::to_string(::geteuid());
    EXPECT_EQ(test::Get(trash + "/files/a1"), "fat");
    const auto info = test::Get(trash + "/info/a1.trashinfo");
    ASSERT_TRUE(info);
    EXPECT_TRUE(Trash::Valid(*info));
    EXPECT_NE(info->find("\nPath=a1\n"), std::string::npos) << *info;
    EXPECT_FALSE(test::Exists(v.point + "/a1"));
    EXPECT_EQ(test::Get(v.point + "/other"), "stays");
}

// A name with no slash in it is looked up in PATH; the test puts its own first.
class Opener : public testing::Test {
protected:
    void SetUp() override {
        bin_ = std::make_unique<TempFolder>("bin");
        calls_ = std::make_unique<TempFolder>("calls");
        const std::string script = *bin_ / "xdg-open";
        // Each call leaves one file of its arguments, NUL after each, made whole
        // before it appears.
        std::ofstream(script) << "#!/bin/sh\n"
                                 "printf '%s\\0' \"$@\" > \"$ZK_CALLS/.$$\"\n"
                                 "mv \"$ZK_CALLS/.$$\" \"$ZK_CALLS/call.$$\"\n";
        ::chmod(script.c_str(), 0755);
        const char* path = std::getenv("PATH");
        oldPath_ = path ? path : "";
        ::setenv("PATH", (bin_->path + ":" + oldPath_).c_str(), 1);
        ::setenv("ZK_CALLS", calls_->path.c_str(), 1);
    }
    void TearDown() override {
        ::setenv("PATH", oldPath_.c_str(), 1);
        ::unsetenv("ZK_CALLS");
    }

    // The argument lists of the calls recorded so far, once `count` have arrived.
    std::multiset<std::vector<std::string>> Calls(std::size_t count) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::vector<std::string> names;
        do {
            names.clear();
            for (const std::string& n : calls_->Names())
                if (n.starts_with("call.")) names.push_back(n);
            if (names.size() >= count) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } while (std::chrono::steady_clock::now() < until);
        std::multiset<std::vector<std::string>> calls;
        for (const std::string& n : names) {
            const std::string bytes = test::Get(*calls_ / n).value_or("");
            std::vector<std::string> args;
            std::size_t start = 0;
            for (std::size_t end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1)
                args.push_back(bytes.substr(start, end - start));
            calls.insert(args);
        }
        return calls;
    }

    std::unique_ptr<TempFolder> bin_, calls_;
    std::string oldPath_;
};

// Children of this process that are still listed, zombies included.
std::vector<int> Children() {
    std::vector<int> children;
    const linuxfs::DirStream d(::opendir("/proc"));
    if (!d) return children;
    const std::string self = std::to_string(::getpid());
    while (const dirent* e = ::readdir(d.get())) {
        if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
        std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
        std::string line;
        std::getline(stat, line);
        // pid (comm) state ppid: comm may hold blanks, so read after the last ')'.
        const auto close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 1));
        std::string state, ppid;
        rest >> state >> ppid;
        if (ppid == self) children.push_back(std::atoi(e->d_name));
    }
    return children;
}

TEST_F(Opener, StartsTheOpenerOncePerCallWithTheAddressAsOneArgument) {
    // Blanks, quotes, a semicolon and a command substitution: a shell would split
    // this and run part of it.
    const std::string odd = "https://zerkane.example.org/a b?q=\"x\"&r='y';touch pwned $(id)";
    const std::string plain = "https://zerkane.example.org/";
    LinuxShell shell;
    ASSERT_TRUE(shell.OpenWebAddress(odd));
    ASSERT_TRUE(shell.OpenWebAddress(plain));

    const auto calls = Calls(2);
    const std::multiset<std::vector<std::string>> expected = {{odd}, {plain}};
    EXPECT_EQ(calls, expected);
    EXPECT_FALSE(test::Exists("pwned"));
}

TEST_F(Opener, LeavesNoZombieBehind) {
    LinuxShell shell;
    ASSERT_TRUE(shell.OpenWebAddress("https://zerkane.example.org/"));
    ASSERT_EQ(Calls(1).size(), 1u);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!Children().empty() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(Children().empty()) << Children().size() << " child processes left";
}

TEST_F(Opener, AMissingOpenerIsAFailure) {
    TempFolder empty("empty-bin");
    ::setenv("PATH", empty.path.c_str(), 1);
    LinuxShell shell;
    const Outcome o = shell.OpenWebAddress("https://zerkane.example.org/");
    EXPECT_FALSE(o);
    EXPECT_EQ(o.fault, Fault::NotFound);
    EXPECT_TRUE(Calls(0).empty());
}

}  // namespace
}  // namespace zk
