// Attacks on the chosen file between the user's click and each step: the folder
// renamed away and a link (or a look-alike folder) put in its place, the file
// replaced under its name, a1 replaced before the Trash. The held folder must act
// on the chosen file and nothing else, or refuse; every other file of the sandbox
// keeps its name and bytes.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/files_linux.h"
#include "platform/linux/shell_linux.h"
#include "tests/linux/platform/support.h"

namespace zk {
namespace {

using test::TempFolder;
using test::Trash;

constexpr const char* kSecret = "le secret de l'utilisateur";

// work/dir/notes.txt is chosen; another folder holds a file of the same name.
class Sandbox {
public:
    Sandbox() {
        ::mkdir((box / "work").c_str(), 0755);
        ::mkdir((box / "work/dir").c_str(), 0755);
        ::mkdir((box / "victim").c_str(), 0700);
        test::Put(box / "work/dir/notes.txt", kSecret, 0444);
        test::Put(box / "work/dir/autre.txt", "bystander");
        test::Put(box / "victim/notes.txt", "the victim's own notes", 0444);
        test::Put(box / "victim/a1", "the victim's a1");
    }
    std::string Dir() const { return box / "work/dir"; }
    // The sandbox path of the file with this identity; empty when none has it.
    std::string Find(const test::Tree& tree, const FileId& id) const {
        for (const auto& [name, node] : tree)
            if (node.id == id) return name;
        return {};
    }

    TempFolder box{"sandbox"};
};

struct Attack {
    const char* what;
    Fault fault;  // Fault::None: the step must act on the chosen file as if nothing happened
    std::function<void(const Sandbox&)> run;
};

void Must(int rc, const char* what) { ASSERT_EQ(rc, 0) << what << ": " << std::strerror(errno); }

const Attack kAttacks[] = {
    {"folder_swapped_for_a_link", Fault::None,
     [](const Sandbox& s) {
         Must(::rename(s.Dir().c_str(), (s.box / "work/dir.moved").c_str()), "rename");
         Must(::symlink("../victim", s.Dir().c_str()), "symlink");
     }},
    {"folder_swapped_for_a_look_alike", Fault::None,
     [](const Sandbox& s) {
         Must(::rename(s.Dir().c_str(), (s.box / "work/dir.moved").c_str()), "rename");
         Must(::mkdir(s.Dir().c_str(), 0755), "mkdir");
         test::Put(s.Dir() + "/notes.txt", "look-alike", 0444);
         test::Put(s.Dir() + "/a1", "look-alike a1");
     }},
    {"file_replaced", Fault::Changed,
     [](const Sandbox& s) {
         Must(::rename((s.Dir() + "/notes.txt").c_str(), (s.Dir() + "/moved.txt").c_str()), "rename");
         test::Put(s.Dir() + "/notes.txt", "a stranger", 0444);
     }},
    {"file_replaced_by_a_hard_link_to_another", Fault::Changed,
     [](const Sandbox& s) {
         Must(::rename((s.Dir() + "/notes.txt").c_str(), (s.Dir() + "/moved.txt").c_str()), "rename");
         Must(::link((s.box / "victim/notes.txt").c_str(), (s.Dir() + "/notes.txt").c_str()), "link");
     }},
    {"file_replaced_by_a_link_to_it", Fault::NotRegular,
     [](const Sandbox& s) {
         Must(::rename((s.Dir() + "/notes.txt").c_str(), (s.Dir() + "/moved.txt").c_str()), "rename");
         Must(::symlink("moved.txt", (s.Dir() + "/notes.txt").c_str()), "symlink");
     }},
};

// One step of the run on the held folder, and what it must have done to the chosen
// file (at `at`, its sandbox path before the step) when it succeeds. `before` is what
// the run has done before that step (before the attack too).
struct Step {
    const char* what;
    std::function<Outcome(zk::Folder&, const FileId&)> run;
    std::function<testing::AssertionResult(const Sandbox&, const std::string& at, const test::Tree& after,
                                           const FileId&)>
        done;
    std::function<Outcome(zk::Folder&, const FileId&)> before = nullptr;
};

// The read-only file made writable, as the run does before it opens it: only root
// could open it for writing otherwise.
Outcome Writable(zk::Folder& f, const FileId& id) {
    std::uint32_t previous = 0;
    return f.MakeWritable("notes.txt", id, previous);
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

const Step kSteps[] = {
    {"Rename",
     [](zk::Folder& f, const FileId& id) { return f.RenameNoReplace("notes.txt", "a1", id); },
     [](const Sandbox& s, const std::string& at, const test::Tree& after, const FileId& id) {
         const std::string now = s.Find(after, id);
         if (now != FolderOf(at) + "/a1") return testing::AssertionFailure() << "the file is at " << now;
         return testing::AssertionSuccess();
     }},
    {"MakeWritable",
     [](zk::Folder& f, const FileId& id) {
         std::uint32_t previous = 0;
         return f.MakeWritable("notes.txt", id, previous);
     },
     [](const Sandbox& s, const std::string& at, const test::Tree&, const FileId&) {
         if (test::Mode(s.box / at) != 0644) return testing::AssertionFailure() << "mode " << test::Mode(s.box / at);
         return testing::AssertionSuccess();
     }},
    {"OpenForOverwrite",
     [](zk::Folder& f, const FileId& id) {
         std::unique_ptr<OpenFile> file;
         if (Outcome o = f.OpenForOverwrite("notes.txt", id, file); !o) return o;
         const std::string spaces(std::string(kSecret).size(), ' ');
         std::size_t written = 0;
         if (Outcome o = file->WriteAt(0, spaces.data(), spaces.size(), written); !o) return o;
         return file->Close();
     },
     [](const Sandbox& s, const std::string& at, const test::Tree&, const FileId&) {
         return test::AllSpaces(s.box / at, static_cast<std::int64_t>(std::string(kSecret).size()));
     },
     Writable},
    {"DeleteToRecycleBin",
     [](zk::Folder& f, const FileId& id) {
         linuxfs::LinuxShell shell;
         Disposal disposal = Disposal::DeletedForGood;
         const Outcome o = shell.DeleteToRecycleBin(f, "notes.txt", id, disposal);
         if (o && disposal != Disposal::Recycled) return Fail(Fault::Other, -1);
         return o;
     },
     [](const Sandbox& s, const std::string& at, const test::Tree& after, const FileId& id) {
         if (!s.Find(after, id).empty()) return testing::AssertionFailure() << "still in the sandbox";
         const auto entries = Trash::Entries();
         if (entries.size() != 1) return testing::AssertionFailure() << entries.size() << " Trash entries";
         // Restoring puts it back where it really was, not where the link leads.
         if (Trash::OriginalPath(entries[0]) != s.box / at)
             return testing::AssertionFailure() << "recorded as " << Trash::OriginalPath(entries[0]);
         if (test::Get(Trash::FilePath(entries[0])) != kSecret)
             return testing::AssertionFailure() << "another file is in the Trash";
         return test::Trash::Valid(Trash::Info(entries[0]).value_or(""));
     }},
};

void PrintTo(const Attack& a, std::ostream* os) { *os << a.what; }
void PrintTo(const Step& s, std::ostream* os) { *os << s.what; }

class HeldFolder : public testing::TestWithParam<std::tuple<Attack, Step>> {
protected:
    void SetUp() override { Trash::Clear(); }
    void TearDown() override { Trash::Clear(); }
};

TEST_P(HeldFolder, ActsOnTheChosenFileOrRefuses) {
    const auto& [attack, step] = GetParam();
    Sandbox s;
    auto held = test::Hold(s.Dir());
    ASSERT_TRUE(held);
    const FileId id = test::Facts(*held, "notes.txt").id;
    if (step.before) {
        ASSERT_TRUE(step.before(*held, id));
    }

    attack.run(s);
    const test::Tree before = test::Snapshot(s.box.path);
    const std::string at = s.Find(before, id);
    ASSERT_FALSE(at.empty());

    const Outcome o = step.run(*held, id);
    const test::Tree after = test::Snapshot(s.box.path);
    if (attack.fault == Fault::None) {
        ASSERT_TRUE(o) << "fault " << static_cast<int>(o.fault) << " errno " << o.code;
        EXPECT_TRUE(step.done(s, at, after, id));
        EXPECT_TRUE(test::SameTree(test::Without(before, id), test::Without(after, id)));
    } else {
        EXPECT_EQ(o.fault, attack.fault);
        EXPECT_TRUE(test::SameTree(before, after));  // the chosen file too: refused before a change
        EXPECT_TRUE(Trash::Entries().empty());
        EXPECT_TRUE(test::Names(Trash::Dir() + "/files").empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Attacks, HeldFolder, testing::Combine(testing::ValuesIn(kAttacks), testing::ValuesIn(kSteps)),
    [](const testing::TestParamInfo<std::tuple<Attack, Step>>& i) {
        return std::string(std::get<0>(i.param).what) + "_before_" + std::get<1>(i.param).what;
    });

class Swapped : public testing::Test {
protected:
    void SetUp() override { Trash::Clear(); }
    void TearDown() override { Trash::Clear(); }
};

// The run as the engine makes it, up to the Trash; then a1 is taken by a stranger.
TEST_F(Swapped, A1ReplacedBeforeTheTrashIsRefusedAndTheStrangerStays) {
    Sandbox s;
    auto held = test::Hold(s.Dir());
    ASSERT_TRUE(held);
    const FileId id = test::Facts(*held, "notes.txt").id;
    ASSERT_TRUE(Writable(*held, id));
    ASSERT_TRUE(held->RenameNoReplace("notes.txt", "a1", id));
    {
        std::unique_ptr<OpenFile> file;
        ASSERT_TRUE(held->OpenForOverwrite("a1", id, file));
        const std::string spaces(std::string(kSecret).size(), ' ');
        std::size_t written = 0;
        ASSERT_TRUE(file->WriteAt(0, spaces.data(), spaces.size(), written));
        ASSERT_TRUE(file->Close());
    }
    Must(::rename((s.Dir() + "/a1").c_str(), (s.Dir() + "/a1.moved").c_str()), "rename");
    test::Put(s.Dir() + "/a1", "a stranger's a1");
    const test::Tree before = test::Snapshot(s.box.path);

    linuxfs::LinuxShell shell;
    Disposal disposal = Disposal::Recycled;
    EXPECT_EQ(shell.DeleteToRecycleBin(*held, "a1", id, disposal).fault, Fault::Changed);
    EXPECT_TRUE(test::SameTree(before, test::Snapshot(s.box.path)));
    EXPECT_EQ(test::Get(s.Dir() + "/a1"), "a stranger's a1");
    EXPECT_TRUE(Trash::Entries().empty());
    EXPECT_TRUE(test::Names(Trash::Dir() + "/files").empty());
}

// The file swapped for a stranger exactly between the look at its name and the move,
// in the rename and in the Trash step: the identity taken after the move sees it,
// the stranger goes back under its name, the chosen file stays where it was put.
TEST_F(Swapped, ASwapBetweenTheLookAndTheMoveIsUndone) {
    struct Case {
        const char* what;
        std::function<Outcome(zk::Folder&, const FileId&)> step;
    };
    const Case cases[] = {
        {"rename", [](zk::Folder& f, const FileId& id) { return f.RenameNoReplace("notes.txt", "a1", id); }},
        {"Trash",
         [](zk::Folder& f, const FileId& id) {
             linuxfs::LinuxShell shell;
             Disposal disposal = Disposal::Recycled;
             return shell.DeleteToRecycleBin(f, "notes.txt", id, disposal);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Trash::Clear();
        Sandbox s;
        auto held = test::Hold(s.Dir());
        ASSERT_TRUE(held);
        const FileId id = test::Facts(*held, "notes.txt").id;
        int swaps = 0;
        linuxfs::g_betweenLookAndMove = [&](const std::string& name) {
            if (name != "notes.txt" || swaps++ > 0) return;
            Must(::rename((s.Dir() + "/notes.txt").c_str(), (s.Dir() + "/moved.txt").c_str()), "rename");
            test::Put(s.Dir() + "/notes.txt", "a stranger", 0444);
        };
        const Outcome o = c.step(*held, id);
        linuxfs::g_betweenLookAndMove = nullptr;
        EXPECT_EQ(swaps, 1);
        EXPECT_EQ(o.fault, Fault::Changed);
        EXPECT_EQ(test::Get(s.Dir() + "/notes.txt"), "a stranger");
        EXPECT_EQ(test::Get(s.Dir() + "/moved.txt"), kSecret);
        EXPECT_EQ(test::Names(s.Dir()), (std::vector<std::string>{"autre.txt", "moved.txt", "notes.txt"}));
        EXPECT_TRUE(Trash::Entries().empty());
        EXPECT_TRUE(test::Names(Trash::Dir() + "/files").empty());
    }
}

// The folder is swapped for a link and back as fast as can be while the steps run:
// wherever each step lands, it lands on the chosen file.
TEST_F(Swapped, AFolderSwappedOverAndOverNeverRedirectsAStep) {
    constexpr int kRounds = 100;
    Sandbox s;
    const std::string dir = s.Dir(), moved = s.box / "work/dir.moved";
    const test::Tree initial = test::Snapshot(s.box.path);
    // Swaps the folder for a link and back until it ends, even when an assertion
    // leaves the test early.
    struct Swapper {
        std::mutex place;  // held while the folder is away from its name
        std::atomic<bool> stop{false}, wanted{false};
        std::atomic<int> swaps{0};
        std::thread thread;
        Swapper(const std::string& dir, const std::string& moved) {
            thread = std::thread([this, dir, moved] {
                while (!stop) {
                    if (wanted) {
                        std::this_thread::yield();
                        continue;
                    }
                    const std::lock_guard<std::mutex> lock(place);
                    if (::rename(dir.c_str(), moved.c_str()) != 0) continue;
                    if (::symlink("../victim", dir.c_str()) == 0) {
                        ++swaps;
                        std::this_thread::yield();
                        ::unlink(dir.c_str());
                    }
                    ::rename(moved.c_str(), dir.c_str());
                }
            });
        }
        void Stop() {
            stop = true;
            if (thread.joinable()) thread.join();
        }
        ~Swapper() { Stop(); }
    } swapper(dir, moved);

    linuxfs::LinuxShell shell;
    const std::string spaces(std::string(kSecret).size(), ' ');
    int done = 0;
    for (int round = 0; round < kRounds; ++round) {
        const std::string name = "notes-" + std::to_string(round);
        // Appended, not "a" + ...: GCC 12 at -O3 warns wrongly of an overlapping copy there.
        std::string temporary = "a";
        temporary += std::to_string(round + 2);
        std::unique_ptr<zk::Folder> held;
        FileId id;
        {
            // The click: the folder is where the list showed it.
            swapper.wanted = true;
            const std::lock_guard<std::mutex> lock(swapper.place);
            swapper.wanted = false;
            test::Put(dir + "/" + name, kSecret);
            held = test::Hold(dir);
            if (!held) break;
            id = test::Facts(*held, name).id;
        }
        std::unique_ptr<OpenFile> file;
        std::size_t written = 0;
        Disposal disposal = Disposal::DeletedForGood;
        ASSERT_TRUE(held->RenameNoReplace(name, temporary, id)) << "round " << round;
        ASSERT_TRUE(held->OpenForOverwrite(temporary, id, file)) << "round " << round;
        ASSERT_TRUE(file->WriteAt(0, spaces.data(), spaces.size(), written));
        ASSERT_TRUE(file->Close());
        ASSERT_TRUE(shell.DeleteToRecycleBin(*held, temporary, id, disposal)) << "round " << round;
        EXPECT_EQ(disposal, Disposal::Recycled);
        ++done;
    }
    swapper.Stop();

    EXPECT_EQ(done, kRounds);
    EXPECT_GT(swapper.swaps.load(), 0) << "the folder was never swapped: the test proved nothing";
    EXPECT_TRUE(test::SameTree(initial, test::Snapshot(s.box.path)));
    const auto entries = Trash::Entries();
    EXPECT_EQ(entries.size(), static_cast<std::size_t>(done));
    for (const std::string& entry : entries)
        EXPECT_EQ(test::Get(Trash::FilePath(entry)), spaces) << entry;
}

}  // namespace
}  // namespace zk
