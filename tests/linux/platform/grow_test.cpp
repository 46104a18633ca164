// A file that another program keeps appending to while it is destroyed: the
// appender is a child process writing through its own descriptor, and what it
// wrote must either be overwritten too, or the label must not say "détruit".

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/messages.h"
#include "engine/module1.h"
#include "platform/system.h"
#include "tests/fakes/engine_rig.h"
#include "tests/fakes/fake_window.h"
#include "tests/fakes/forwarding.h"
#include "tests/linux/platform/support.h"

namespace zk {
namespace {

using test::TempFolder;
using test::Trash;

// A child that appends a line each time it is asked through its pipe, or without
// pause once it is told to run free.
class Appender {
public:
    explicit Appender(const std::string& path) {
        int cmd[2], ack[2];
        if (::pipe(cmd) != 0 || ::pipe(ack) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(cmd[1]);
            ::close(ack[0]);
            const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
            (void)!::write(ack[1], fd >= 0 ? "k" : "e", 1);
            const std::string line = "ligne ajoutée en clair par un autre programme\n";
            char c;
            while (::read(cmd[0], &c, 1) == 1) {
                if (c == 'f')
                    for (;;) (void)!::write(fd, line.data(), line.size());
                (void)!::write(fd, line.data(), line.size());
                (void)!::write(ack[1], "k", 1);
            }
            ::_exit(0);
        }
        ::close(cmd[0]);
        ::close(ack[1]);
        cmd_ = cmd[1];
        ack_ = ack[0];
        char opened = 'e';
        if (::read(ack_, &opened, 1) != 1 || opened != 'k') {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    ~Appender() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(cmd_);
        ::close(ack_);
    }
    // One line appended, and written, before this returns. Not after Free().
    void Once() {
        char c = 'o';
        (void)!::write(cmd_, &c, 1);
        (void)!::read(ack_, &c, 1);
    }
    void Free() {
        const char c = 'f';
        (void)!::write(cmd_, &c, 1);
    }
    bool Started() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
    int cmd_ = -1, ack_ = -1;
};

// The system's files, with a hook called after each block written.
class Hooked final : public fake::ForwardingFiles {
public:
    explicit Hooked(std::function<void(int)> afterWrite)
        : ForwardingFiles(MakeSystemFiles(), [this](std::unique_ptr<OpenFile> real) {
              return std::make_unique<HookedFile>(std::move(real), *this);
          }),
          hook_(std::move(afterWrite)) {}

private:
    class HookedFile final : public fake::ForwardingOpenFile {
    public:
        HookedFile(std::unique_ptr<OpenFile> real, Hooked& owner)
            : ForwardingOpenFile(std::move(real)), owner_(owner) {}
        Outcome WriteAt(std::int64_t at, const char* data, std::size_t size, std::size_t& written) override {
            const Outcome o = ForwardingOpenFile::WriteAt(at, data, size, written);
            owner_.hook_(owner_.writes_++);
            return o;
        }

    private:
        Hooked& owner_;
    };

    std::function<void(int)> hook_;
    int writes_ = 0;
};


class Growing : public testing::Test {
protected:
    void SetUp() override { Trash::Clear(); }
    void TearDown() override { Trash::Clear(); }
};

// Appended during the first three blocks, then quiet: every byte, the appended
// ones too, is a space in the Trash.
TEST_F(Growing, WhatIsAppendedDuringTheRunIsOverwrittenToo) {
    TempFolder f;
    const std::string path = f / "journal.log";
    const std::int64_t start = 3 * static_cast<std::int64_t>(Module1::kBlock);
    test::Put(path, std::string(static_cast<std::size_t>(start), 'x'));
    Appender appender(path);
    ASSERT_TRUE(appender.Started());
    fake::EngineRig r(std::make_unique<Hooked>([&](int write) {
                          if (write < 3) appender.Once();
                      }),
                      MakeSystemShell());
    r.Destroy(f.path, "journal.log");

    EXPECT_EQ(r.label.Caption(), "journal.log a été détruit");
    const auto entries = Trash::Entries();
    ASSERT_EQ(entries.size(), 1u);
    const auto bytes = test::Get(Trash::FilePath(entries[0]));
    ASSERT_TRUE(bytes);
    EXPECT_GT(static_cast<std::int64_t>(bytes->size()), start);  // it did grow
    EXPECT_EQ(bytes->find_first_not_of(' '), std::string::npos);
}

// An appender that never stops: the label says it keeps growing, nothing goes to
// the Trash under "détruit", and the file stays as a1 for the user to see.
TEST_F(Growing, AFileThatNeverStopsGrowingIsNotCalledDestroyed) {
    TempFolder f;
    const std::string path = f / "journal.log";
    test::Put(path, std::string(Module1::kBlock, 'x'));
    Appender appender(path);
    ASSERT_TRUE(appender.Started());
    // From the first block on it writes without pause; it is never asked again.
    fake::EngineRig r(std::make_unique<Hooked>([&](int write) {
                          if (write == 0) appender.Free();
                      }),
                      MakeSystemShell());
    r.Destroy(f.path, "journal.log");

    EXPECT_EQ(r.label.Caption(), text::StillGrowing("journal.log", "a1"));
    EXPECT_TRUE(Trash::Entries().empty());
    EXPECT_TRUE(test::Exists(f / "a1"));
    EXPECT_EQ(r.app.beeps, 1);
}

// Another program writes into the file's holes while it is overwritten: those bytes
// are data now, and are overwritten too; the holes nobody wrote stay holes.
TEST_F(Growing, WhatIsWrittenIntoAHoleDuringTheRunIsOverwrittenToo) {
    TempFolder f;
    const std::string path = f / "disque.img";
    const auto block = static_cast<std::int64_t>(Module1::kBlock);
    const std::int64_t length = 8 * block;
    const std::string data(Module1::kBlock, 'x');
    const int other = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::ftruncate(other, length), 0);
    for (std::int64_t at : {std::int64_t{0}, 5 * block})
        ASSERT_EQ(::pwrite(other, data.data(), data.size(), at), static_cast<ssize_t>(data.size()));
    ASSERT_EQ(::fsync(other), 0);
    bool holes = false;
    {
        const off_t hole = ::lseek(other, 0, SEEK_HOLE);
        holes = hole >= 0 && hole < length;
    }
    fake::EngineRig r(std::make_unique<Hooked>([&](int write) {
                          if (write != 0) return;
                          const std::string note(4096, 'w');
                          (void)!::pwrite(other, note.data(), note.size(), 3 * block);
                          (void)!::pwrite(other, note.data(), note.size(), length - 4096);
                      }),
                      MakeSystemShell());
    r.Destroy(f.path, "disque.img");
    ::close(other);

    EXPECT_EQ(r.label.Caption(), "disque.img a été détruit");
    const auto entries = Trash::Entries();
    ASSERT_EQ(entries.size(), 1u);
    const auto bytes = test::Get(Trash::FilePath(entries[0]));
    ASSERT_TRUE(bytes);
    ASSERT_EQ(static_cast<std::int64_t>(bytes->size()), length);
    EXPECT_EQ(bytes->find_first_not_of(std::string(" \0", 2)), std::string::npos) << "old bytes are left";
    for (std::int64_t at : {std::int64_t{0}, 3 * block, 5 * block, length - 4096})
        EXPECT_EQ((*bytes)[static_cast<std::size_t>(at)], ' ') << at;
    if (!holes) GTEST_SKIP() << "this volume tells no holes: the file was overwritten whole";
    for (std::int64_t at : {block, 2 * block, 4 * block, 6 * block})
        EXPECT_EQ((*bytes)[static_cast<std::size_t>(at)], '\0') << "the hole at " << at << " was filled";
}

}  // namespace
}  // namespace zk
