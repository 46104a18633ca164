// The destruction's partial states on real files and real conditions: a Trash
// refused or impossible on its volume, a read-only volume, a read-only Trash, an
// invalid HOME, no /proc. Each condition that needs its own process (another user,
// a mount namespace, an environment) runs in a child; the label and the files on
// disk are checked in the parent.

#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/messages.h"
#include "platform/linux/shell_linux.h"
#include "tests/fakes/engine_rig.h"
#include "tests/linux/platform/support.h"

namespace zk {
namespace {

using test::TempFolder;
using test::Trash;

constexpr uid_t kOrdinary = 4242;  // an ordinary user without an account entry

// Runs `body` in a forked child after `prepare` (which may refuse, with its reason);
// gives what the body returned, or "SKIP: why".
std::string InChild(const std::function<std::string()>& prepare,
                    const std::function<std::string()>& body) {
    int pipe[2];
    if (::pipe(pipe) != 0) return "SKIP: no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipe[0]);
        std::string out = prepare();
        out = out.empty() ? body() : "SKIP: " + out;
        (void)!::write(pipe[1], out.data(), out.size());
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) out.append(buffer, n);
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status)) return "CRASH: signal " + std::to_string(WTERMSIG(status));
    return out;
}

// A mount namespace of its own in which /proc is an empty folder.
std::string WithoutProc() {
    if (::unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("private mounts: ") + std::strerror(errno);
    if (::mount("none", "/proc", "tmpfs", 0, nullptr) != 0)
        return std::string("tmpfs over /proc: ") + std::strerror(errno);
    return {};
}

// The ordinary user, with HOME and XDG_DATA_HOME as given (unset when null): one
// without an account entry when root runs this, else the user who runs it.
// `homeless` when the case needs the user to have no account (so no home folder to
// fall back on), which only root can become.
std::function<std::string()> AsOrdinary(const char* home, const char* data, bool homeless = false) {
    return [home, data, homeless] {
        if (::geteuid() == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setresgid(kOrdinary, kOrdinary, kOrdinary) != 0 ||
                ::setresuid(kOrdinary, kOrdinary, kOrdinary) != 0)
                return std::string("setresuid: ") + std::strerror(errno);
        } else if (homeless) {
            return std::string("only root can act as a user without an account");
        }
        home ? ::setenv("HOME", home, 1) : ::unsetenv("HOME");
        data ? ::setenv("XDG_DATA_HOME", data, 1) : ::unsetenv("XDG_DATA_HOME");
        return std::string();
    };
}

// The click on name in folder, then Détruire and OUI: the label's words.
std::string DestroyWithEngine(const std::string& folder, const std::string& name) {
    fake::EngineRig e;
    e.Destroy(folder, name);
    return e.label.Caption();
}

// Given to the ordinary user; an ordinary user's own files are that user's already.
std::string Chown(const std::string& path) {
    if (::geteuid() != 0) return "";
    return ::chown(path.c_str(), kOrdinary, kOrdinary) == 0 ? "" : std::strerror(errno);
}

class States : public testing::Test {
protected:
    void SetUp() override {
        Trash::Clear();
        // Another user passes through the temporary folder to its own folders in it.
        ::chmod(test::Root().c_str(), 0711);
    }
    void TearDown() override {
        Trash::Clear();
        ::chmod(test::Root().c_str(), 0700);
    }
};

// Where a volume's Trash cannot be used, the file is deleted for good and the words
// say why: none can be made there, or the one there was refused.
TEST_F(States, WithoutAUsableTrashTheWordsSayWhy) {
    struct Case {
        const char* what;
        std::function<void(const std::string& top)> prepare;
        bool ordinary;  // run as the ordinary user, whose Trash cannot be made on the top
        Disposal how;
    };
    const std::string uid = std::to_string(kOrdinary);
    const Case cases[] = {
        {"the top folder is not writable for the user", [](const std::string&) {}, true,
         Disposal::DeletedForGood},
        {"the user's Trash there is a link",
         [uid](const std::string& top) {
             ASSERT_EQ(::mkdir((top + "/elsewhere").c_str(), 0700), 0);
             ASSERT_EQ(::symlink("elsewhere", (top + "/.Trash-" + uid).c_str()), 0);
         },
         true, Disposal::TrashRefused},
        {"the user's Trash there belongs to another user",
         [uid](const std::string& top) {
             ASSERT_EQ(::mkdir((top + "/.Trash-" + uid).c_str(), 0700), 0);
         },
         true, Disposal::TrashRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::Volume v(test::Volume::Kind::Ext4, 16);
        if (!v) GTEST_SKIP() << v.why;
        c.prepare(v.point);
        const std::string docs = v.point + "/docs";
        ASSERT_EQ(::mkdir(docs.c_str(), 0755), 0);
        test::Put(docs + "/rapport.doc", "secret");
        ASSERT_EQ(Chown(docs), "");
        ASSERT_EQ(Chown(docs + "/rapport.doc"), "");
        const std::string label =
            InChild(AsOrdinary("/nonexistent", nullptr), [&] { return DestroyWithEngine(docs, "rapport.doc"); });
        if (label.starts_with("SKIP: ")) GTEST_SKIP() << label;
        EXPECT_EQ(label, text::DeletedForGood("rapport.doc", c.how));
        EXPECT_TRUE(test::Names(docs).empty());
        EXPECT_FALSE(test::Exists(v.point + "/elsewhere/a1"));
    }
}

// A relative HOME and XDG_DATA_HOME are not places: ignored, and the run ends in words
// that are true, never in an abort after the overwrite.
TEST_F(States, ARelativeHomeIsIgnored) {
    TempFolder f("relative-home");
    ASSERT_EQ(Chown(f.path), "");
    test::Put(f / "rapport.doc", "secret");
    ASSERT_EQ(Chown(f / "rapport.doc"), "");
    const std::string label = InChild(AsOrdinary("nothere", "nothere/data", true),
                                      [&] { return DestroyWithEngine(f.path, "rapport.doc"); });
    if (label.starts_with("SKIP: ")) GTEST_SKIP() << label;
    // No account, no valid home: no home Trash; the volume's top is root's.
    EXPECT_EQ(label, text::DeletedForGood("rapport.doc", Disposal::DeletedForGood));
    EXPECT_TRUE(f.Names().empty());
    EXPECT_FALSE(test::Exists("nothere"));
}

// A read-only Trash (its files folder without write permission) keeps the emptied
// file in its folder, and the words say so and where.
TEST_F(States, AReadOnlyTrashLeavesTheEmptiedFileUnderItsTemporaryName) {
    TempFolder f("ro-trash");
    const std::string data = f.path + "/data", docs = f.path + "/docs";
    std::filesystem::create_directories(data + "/Trash/files");
    std::filesystem::create_directories(data + "/Trash/info");
    std::filesystem::create_directories(docs);
    test::Put(docs + "/rapport.doc", "secret");
    for (const std::string& p : {f.path, data, data + "/Trash", data + "/Trash/files",
                                data + "/Trash/info", docs, docs + "/rapport.doc"})
        ASSERT_EQ(Chown(p), "");
    ASSERT_EQ(::chmod((data + "/Trash/files").c_str(), 0555), 0);
    const std::string label = InChild(AsOrdinary(f.path.c_str(), data.c_str()),
                                      [&] { return DestroyWithEngine(docs, "rapport.doc"); });
    if (label.starts_with("SKIP: ")) GTEST_SKIP() << label;
    EXPECT_EQ(label, text::NotRecycled("rapport.doc", "a1", Fail(Fault::Denied)));
    EXPECT_EQ(test::Get(docs + "/a1"), "      ");
    EXPECT_TRUE(test::Names(data + "/Trash/files").empty());
    EXPECT_TRUE(test::Names(data + "/Trash/info").empty());
}

// A volume mounted read-only: its own cause, the file untouched under its name.
TEST_F(States, AReadOnlyVolumeIsNamedAsSuch) {
    test::Volume v(test::Volume::Kind::Ext4, 16);
    if (!v) GTEST_SKIP() << v.why;
    test::Put(v.point + "/rapport.doc", "secret");
    ASSERT_EQ(std::system(("mount -o remount,ro " + test::Quote(v.point)).c_str()), 0);
    fake::EngineRig e;
    e.Destroy(v.point, "rapport.doc");
    EXPECT_EQ(e.label.Caption(), text::NotDestroyed("rapport.doc", Fail(Fault::ReadOnly)));
    EXPECT_EQ(test::Get(v.point + "/rapport.doc"), "secret");
    EXPECT_EQ(test::Names(v.point), (std::vector<std::string>{"lost+found", "rapport.doc"}));
    ASSERT_EQ(std::system(("mount -o remount,rw " + test::Quote(v.point)).c_str()), 0);
}

// Without /proc the volume and the Trash are found from the held folder itself, and
// the entry's Path= is where the folder now is, not the path that names another
// folder by now.
TEST_F(States, WithoutProcTheTrashAndThePathComeFromTheHeldFolder) {
    struct Case {
        const char* what;
        bool volume;  // on a volume of its own (its Trash at its top), else the home's
    };
    for (const Case c : {Case{"home volume", false}, Case{"volume of its own", true}}) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<test::Volume> v;
        std::unique_ptr<TempFolder> home;
        std::string base;
        if (c.volume) {
            v = std::make_unique<test::Volume>(test::Volume::Kind::Ext4, 16);
            if (!*v) GTEST_SKIP() << v->why;
            base = v->point;
        } else {
            home = std::make_unique<TempFolder>("proc-less");
            base = home->path;
        }
        ASSERT_EQ(::mkdir((base + "/docs").c_str(), 0755), 0);
        test::Put(base + "/docs/a1", "emptied");
        const FileId id = test::IdOf(base + "/docs/a1");

        // Held inside the child's namespace: a descriptor from another namespace's
        // mount cannot be renamed across to this one's.
        const std::string out = InChild(WithoutProc, [&] {
            if (::access("/proc/self/fd", F_OK) == 0) return std::string("SKIP: /proc still there");
            auto held = test::Hold(base + "/docs");
            if (!held) return std::string("cannot hold the folder");
            // The folder moves; another one takes its old path.
            if (::rename((base + "/docs").c_str(), (base + "/moved").c_str()) != 0 ||
                ::mkdir((base + "/docs").c_str(), 0755) != 0)
                return std::string("cannot move the folder");
            linuxfs::LinuxShell shell;
            Disposal how = Disposal::DeletedForGood;
            const Outcome o = shell.DeleteToRecycleBin(*held, "a1", id, how);
            return std::string(o && how == Disposal::Recycled ? "recycled" : "fault ") +
                   (o ? "" : std::to_string(static_cast<int>(o.fault)) + " " + std::to_string(o.code));
        });
        if (out.starts_with("SKIP: ")) GTEST_SKIP() << out;
        ASSERT_EQ(out, "recycled");
        EXPECT_FALSE(test::Exists(base + "/moved/a1"));
        if (c.volume) {
            const std::string trash = base + "/.Trash-" + std::to_string(::geteuid());
            EXPECT_EQ(test::Get(trash + "/files/a1"), "emptied");
            const auto info = test::Get(trash + "/info/a1.trashinfo");
            ASSERT_TRUE(info);
            EXPECT_NE(info->find("\nPath=moved/a1\n"), std::string::npos) << *info;
        } else {
            ASSERT_EQ(Trash::Entries(), std::vector<std::string>{"a1"});
            EXPECT_EQ(Trash::OriginalPath("a1"), base + "/moved/a1");
        }
    }
}

}  // namespace
}  // namespace zk
