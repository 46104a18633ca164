// The desktop shell on Linux: the freedesktop Trash through GIO, and the URL
// opener, replaced by a recording script first in PATH.

#include <gtest/gtest.h>

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/files_linux.h"
#include "platform/linux/shell_linux.h"
#include "tests/linux/platform/support.h"

namespace zk {
namespace {

using linuxfs::LinuxShell;
using test::Folder;
using test::Trash;

class RecycleBin : public testing::Test {
protected:
    void SetUp() override { Trash::Clear(); }
    void TearDown() override { Trash::Clear(); }

    // The file `name` of folder sent off as the engine sends it: held, by identity.
    Outcome Recycle(const Folder& f, const std::string& name, const std::string& identityOf = "") {
        std::unique_ptr<zk::Folder> held;
        if (Outcome o = files.OpenFolder(f.path, held); !o) return o;
        FileFacts facts;
        (void)held->Inspect(identityOf.empty() ? name : identityOf, facts);
        return shell.DeleteToRecycleBin(*held, name, facts.id, disposal);
    }
    linuxfs::LinuxFiles files;
    LinuxShell shell;
    Disposal disposal = Disposal::DeletedForGood;
};

TEST_F(RecycleBin, AMissingNameFails) {
    Folder f;
    EXPECT_EQ(Recycle(f, "absent").fault, Fault::NotFound);
    EXPECT_FALSE(Recycle(f, ""));
    EXPECT_TRUE(Trash::Entries().empty());
}

TEST_F(RecycleBin, ANameCutShortByANulFailsAndTouchesNothing) {
    Folder f;
    test::Put(f / "a1", "x");
    EXPECT_EQ(Recycle(f, std::string("a1\0.bak", 7), "a1").fault, Fault::BadName);
    EXPECT_TRUE(test::Exists(f / "a1"));
    EXPECT_TRUE(Trash::Entries().empty());
}

// Another file under the name than the one the engine emptied: it stays.
TEST_F(RecycleBin, AStrangerUnderTheNameStaysWhereItIs) {
    Folder f;
    test::Put(f / "a1", "vidé");
    test::Put(f / "autre", "étranger");
    EXPECT_EQ(Recycle(f, "a1", "autre").fault, Fault::Changed);
    EXPECT_EQ(test::Get(f / "a1"), "vidé");
    EXPECT_TRUE(Trash::Entries().empty());
}

TEST_F(RecycleBin, TheTrashPathValueEscapesAllButPlainBytes) {
    EXPECT_EQ(linuxfs::TrashPathValue("/home/ann/a b%\xff-_.~"), "/home/ann/a%20b%25%FF-_.~");
}

// Whatever a name holds, true means the file left its folder for the Trash and
// the entry records the path exactly; false means it is still where it was.
class RecycleName : public RecycleBin, public testing::WithParamInterface<std::string> {};

TEST_P(RecycleName, TrueOnlyWhenItIsInTheTrashUnderItsPath) {
    Folder f;
    const std::string path = f / GetParam();
    test::Put(path, "x");
    const bool moved = static_cast<bool>(Recycle(f, GetParam()));
    const auto entries = Trash::Entries();
    if (moved) {
        EXPECT_EQ(disposal, Disposal::Recycled);
        EXPECT_FALSE(test::Exists(path));
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(Trash::OriginalPath(entries[0]), path);
        EXPECT_TRUE(Trash::Valid(Trash::Info(entries[0]).value_or("")));
        EXPECT_EQ(test::Get(Trash::FilePath(entries[0])), "x");
    } else {
        EXPECT_TRUE(test::Exists(path));
        EXPECT_TRUE(entries.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Names, RecycleName,
                         testing::Values("a1", "\xff\xfe", "deux mots", "-rf", "ligne\nsuivante",
                                         "100%25 s\xc3\xbbr", std::string(255, 'n')));

// A name with no slash in it is looked up in PATH; the test puts its own first.
class Opener : public testing::Test {
protected:
    void SetUp() override {
        bin_ = std::make_unique<Folder>("bin");
        calls_ = std::make_unique<Folder>("calls");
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

    std::unique_ptr<Folder> bin_, calls_;
    std::string oldPath_;
};

// Children of this process that are still listed, zombies included.
std::vector<int> Children() {
    std::vector<int> children;
    DIR* d = ::opendir("/proc");
    if (!d) return children;
    const std::string self = std::to_string(::getpid());
    while (const dirent* e = ::readdir(d)) {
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
    ::closedir(d);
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
    Folder empty("empty-bin");
    ::setenv("PATH", empty.path.c_str(), 1);
    LinuxShell shell;
    const Outcome o = shell.OpenWebAddress("https://zerkane.example.org/");
    EXPECT_FALSE(o);
    EXPECT_EQ(o.fault, Fault::NotFound);
    EXPECT_TRUE(Calls(0).empty());
}

}  // namespace
}  // namespace zk
