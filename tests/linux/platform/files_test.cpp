// The file operations where only the system can answer: the held folder and the
// identity checks of each step, renames that never replace (also where the volume
// lacks RENAME_NOREPLACE or hard links), the owner's write bit, the runs of data and
// the write-out of an open file, and the faults that real calls give.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/linux/files_linux.h"
#include "tests/linux/platform/support.h"

namespace zk {
namespace {

using linuxfs::LinuxFiles;
using test::TempFolder;

// The look comes first: the identity read through Facts is handed to OpenForOverwrite, which opens
// the name only for that same file. The file is then changed at an offset, and what lies around
// the written bytes must survive.
TEST(OpenForOverwrite, WritesInPlaceWithoutTruncatingAndClosesCleanly) {
    TempFolder f;
    test::Put(f / "f", "0123456789");
    auto held = test::Hold(f.path);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->Path(), f.path);
    const FileFacts facts = test::Facts(*held, "f");
    EXPECT_EQ(facts.id, test::IdOf(f / "f"));
    EXPECT_EQ(facts.links, 1u);
    std::unique_ptr<OpenFile> file;
    ASSERT_TRUE(held->OpenForOverwrite("f", facts.id, file));

    // Starts at -1 so that a call which succeeds without setting the length is caught. The length
    // is read before any write because an open that truncates would show here as 0 instead of 10.
    std::int64_t length = -1;
    ASSERT_TRUE(file->Length(length));
    EXPECT_EQ(length, 10);
    std::size_t written = 0;
    // Three spaces at offset 3 cover the bytes "345" at offsets 3 to 5. Bytes 0 to 2 and 6 to 9
    // stay, so the ten bytes end as "012   6789".
    EXPECT_TRUE(file->WriteAt(3, "   ", 3, written));
    EXPECT_EQ(written, 3u);
    EXPECT_TRUE(file->Flush());
    EXPECT_TRUE(file->Close());
    EXPECT_TRUE(file->Close());  // a second close is no error and closes nothing else
    EXPECT_EQ(test::Get(f / "f"), "012   6789");
}

using Runs = std::vector<std::pair<std::int64_t, std::int64_t>>;

// A file of `length` bytes holding data in `runs` alone; opened for overwriting.
std::unique_ptr<OpenFile> Sparse(const TempFolder& f, std::int64_t length, const Runs& runs) {
    const std::string path = f / "sparse";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::ftruncate(fd, length) != 0) return nullptr;
    for (auto [a, b] : runs) {
        const std::string bytes(static_cast<std::size_t>(b - a), 'x');
        if (::pwrite(fd, bytes.data(), bytes.size(), a) != static_cast<ssize_t>(bytes.size())) return nullptr;
    }
    ::fsync(fd);
    ::close(fd);
    auto held = test::Hold(f.path);
    std::unique_ptr<OpenFile> file;
    if (!held || !held->OpenForOverwrite("sparse", test::Facts(*held, "sparse").id, file)) return nullptr;
    return file;
}

Runs Walk(OpenFile& file, std::int64_t length) {
    Runs seen;
    for (std::int64_t at = 0, start = 0, stop = 0; at < length; at = stop) {
        if (!file.NextData(at, length, start, stop) || start >= stop) break;
        seen.push_back({start, stop});
    }
    return seen;
}

struct DataCase {
    const char* what;
    std::int64_t length;
    Runs runs;  // in blocks of the volume (4 KiB), so that it keeps them as they are
};

class NextData : public testing::TestWithParam<DataCase> {};

TEST_P(NextData, GivesTheRunsOfDataAndSkipsTheHoles) {
    const DataCase& c = GetParam();
    TempFolder f;
    {
        // A volume that tells no holes reports all as data: nothing to check here.
        auto probe = Sparse(f, 1 << 20, {{0, 4096}});
        ASSERT_TRUE(probe);
        if (Walk(*probe, 1 << 20) != Runs{{0, 4096}}) GTEST_SKIP() << "this volume tells no holes";
    }
    auto file = Sparse(f, c.length, c.runs);
    ASSERT_TRUE(file);
    EXPECT_EQ(Walk(*file, c.length), c.runs);
    // A walk that starts inside a run begins there.
    if (!c.runs.empty()) {
        std::int64_t start = -1, stop = -1;
        ASSERT_TRUE(file->NextData(c.runs[0].first + 100, c.length, start, stop));
        EXPECT_EQ(start, c.runs[0].first + 100);
        EXPECT_EQ(stop, c.runs[0].second);
    }
    // Past the end, or asked for nothing: no data.
    std::int64_t start = -1, stop = -1;
    ASSERT_TRUE(file->NextData(c.length, c.length + 4096, start, stop));
    EXPECT_EQ(start, stop);
}

INSTANTIATE_TEST_SUITE_P(
    Files, NextData,
    testing::Values(DataCase{"no_holes", 12288, {{0, 12288}}},
                    DataCase{"holes_between", 1 << 20, {{0, 4096}, {65536, 73728}, {(1 << 20) - 4096, 1 << 20}}},
                    DataCase{"hole_at_the_start_and_the_end", 1 << 20, {{8192, 16384}}},
                    DataCase{"only_a_hole", std::int64_t{1} << 40, {}}),
    [](const auto& i) { return std::string(i.param.what); });

// What the page cache holds of a range of a file (cachestat, Linux 6.5).
struct CacheState {
    std::uint64_t cached, dirty, writeback, evicted, recentlyEvicted;
};

bool CacheOf(const std::string& path, std::int64_t offset, std::int64_t size, CacheState& state) {
    constexpr long kCachestat = 451;  // the same number on every architecture
    struct {
        std::uint64_t offset, length;
    } range{static_cast<std::uint64_t>(offset), static_cast<std::uint64_t>(size)};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const long rc = ::syscall(kCachestat, fd, &range, &state, 0);
    ::close(fd);
    return rc == 0;
}

// Started, a written range goes to the device; awaited, none of it waits any more.
TEST(WriteOut, AnAwaitedRangeIsOnTheDevice) {
    TempFolder f;
    if (test::IsTmpfs(f.path)) GTEST_SKIP() << "tmpfs keeps its pages: no device to write out to";
    const std::int64_t size = 8 << 20;
    auto file = Sparse(f, size, {});
    ASSERT_TRUE(file);
    const std::string block(static_cast<std::size_t>(size), ' ');
    std::size_t written = 0;
    ASSERT_TRUE(file->WriteAt(0, block.data(), block.size(), written));
    CacheState state{};
    if (!CacheOf(f / "sparse", 0, size, state)) GTEST_SKIP() << "no cachestat here: " << std::strerror(errno);

    bool started = false;
    ASSERT_TRUE(file->StartWriteOut(0, size / 2, started));
    EXPECT_TRUE(started);
    ASSERT_TRUE(file->AwaitWriteOut(0, size / 2));
    ASSERT_TRUE(CacheOf(f / "sparse", 0, size / 2, state));
    EXPECT_EQ(state.dirty, 0u);
    EXPECT_EQ(state.writeback, 0u);
    // The rest was not asked for; it may still wait, and the flush takes it.
    EXPECT_TRUE(file->Flush());
    ASSERT_TRUE(CacheOf(f / "sparse", 0, size, state));
    EXPECT_EQ(state.dirty + state.writeback, 0u);
    EXPECT_TRUE(file->Close());
}

// Other names of the same file are counted, so that the user can be told.
TEST(Inspect, CountsTheOtherNamesOfTheFile) {
    // Both folders must lie on the same file system, since a hard link cannot cross from one to
    // another and the second link call would fail.
    TempFolder f, elsewhere("elsewhere");
    test::Put(f / "f", "shared");
    ASSERT_EQ(::link((f / "f").c_str(), (f / "twin").c_str()), 0);
    ASSERT_EQ(::link((f / "f").c_str(), (elsewhere / "third").c_str()), 0);
    auto held = test::Hold(f.path);
    ASSERT_TRUE(held);
    const FileFacts facts = test::Facts(*held, "f");
    // The three names are "f", "twin" and "third". The last lies outside the held folder, so the
    // count has to come from the file itself and not from a listing of the folder.
    EXPECT_EQ(facts.links, 3u);
    EXPECT_EQ(facts.id, test::IdOf(elsewhere / "third"));
}

// Between the look and the open, something else takes the file's name.
struct Swap {
    // Becomes the last part of the test's name, so it must be unique in the list and hold only
    // letters, digits and underscores.
    const char* what;
    Fault fault;
    // Called once the looked-at file has been moved from path to original, so path is free to be
    // taken. An ASSERT that fails inside leaves only this function; the test itself goes on.
    std::function<void(const std::string& path, const std::string& original)> put;
};

class OpenAfterSwap : public testing::TestWithParam<Swap> {};

// The order matters: look, move the file aside, put something in its place, take the snapshot, and
// only then open. The snapshot follows the swap, so any difference found afterwards comes from the
// refused open.
TEST_P(OpenAfterSwap, RefusesAndWritesNothing) {
    const Swap& c = GetParam();
    TempFolder f;
    const std::string path = f / "a1", original = f / "original";
    test::Put(path, "looked at");
    auto held = test::Hold(f.path);
    ASSERT_TRUE(held);
    const FileId id = test::Facts(*held, "a1").id;
    // Renamed and not deleted: the file lives on, so its inode number cannot be given to whatever
    // takes the name, and the link case has a real target to point to.
    ASSERT_EQ(::rename(path.c_str(), original.c_str()), 0);
    c.put(path, original);
    const test::Tree before = test::Snapshot(f.path);

    std::unique_ptr<OpenFile> file;
    // For the fifo, an open that waits for a reader would hang the test here, so the refusal must
    // also come without blocking.
    const Outcome o = held->OpenForOverwrite("a1", id, file);
    EXPECT_EQ(o.fault, c.fault);
    EXPECT_EQ(file, nullptr);
    EXPECT_TRUE(test::SameTree(before, test::Snapshot(f.path)));
    EXPECT_EQ(test::Get(original), "looked at");
}

// Another regular file has a different identity and gives Changed. A link, a fifo and a folder
// give NotRegular, even though the link leads to a file whose identity would match. With nothing
// put back, the name is simply NotFound.
INSTANTIATE_TEST_SUITE_P(
    Swaps, OpenAfterSwap,
    testing::Values(
        Swap{"another_file", Fault::Changed,
             [](const std::string& p, const std::string&) { test::Put(p, "another"); }},
        // A link to the very file that was looked at is still a link.
        Swap{"link_to_it", Fault::NotRegular,
             [](const std::string& p, const std::string& o) { ASSERT_EQ(::symlink(o.c_str(), p.c_str()), 0); }},
        Swap{"fifo", Fault::NotRegular,
             [](const std::string& p, const std::string&) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        Swap{"folder", Fault::NotRegular,
             [](const std::string& p, const std::string&) { ASSERT_EQ(::mkdir(p.c_str(), 0755), 0); }},
        Swap{"nothing", Fault::NotFound, [](const std::string&, const std::string&) {}}),
    [](const testing::TestParamInfo<Swap>& i) { return std::string(i.param.what); });

// The ways a rename that never replaces is made: the system's RENAME_NOREPLACE, a
// hard link then an unlink where a volume lacks it, a look then a rename where it
// lacks hard links too. Each is taken by refusing the calls before it.
struct Way {
    const char* what;
    // In the lists below, {true, false} takes away RENAME_NOREPLACE alone and {true, true} takes
    // away hard links as well, which forces the next fallback each time.
    test::Lacks lacks;
    // The fallbacks are also tried alone, on a volume that has everything.
    Outcome (*move)(int, const std::string&, int, const std::string&) = linuxfs::MoveNoReplace;
};

// GoogleTest finds this by the type's namespace, so it must stay beside Way. Without it a failing
// case would be printed as raw bytes.
void PrintTo(const Way& w, std::ostream* os) { *os << w.what; }

// SetUp first proves that the missing calls can be imitated, Run makes a call under that
// condition, and Move uses Run for the function the parameter names. Tests that go through a held
// folder use Run directly.
class Rename : public testing::TestWithParam<Way> {
protected:
    // Tries the condition on a call that does nothing. A reason left in why means that it cannot
    // be produced here, and the test is skipped before its body runs, so it does not pass by
    // quietly taking another way.
    void SetUp() override {
        std::string why;
        (void)test::WithLacks(GetParam().lacks, [] { return Outcome::Ok(); }, why);
        if (!why.empty()) GTEST_SKIP() << "cannot make the system lack these calls: " << why;
    }
    // The call run where the volume lacks what this way works without.
    Outcome Run(const std::function<Outcome()>& call) {
        std::string why;
        const Outcome o = test::WithLacks(GetParam().lacks, call, why);
        // SetUp has already shown that this way can be taken, so a reason here is a failure and
        // not a skip. The failure is not fatal, because a function that returns a value cannot use
        // the ASSERT macros.
        if (!why.empty()) ADD_FAILURE() << "cannot take this way: " << why;
        return o;
    }
    // Moves from to to inside the folder f by its descriptor.
    Outcome Move(const TempFolder& f, const std::string& from, const std::string& to) {
        // The descriptor serves only as the base for relative names, for which O_PATH is enough.
        // It is opened and closed outside Run, so the refused calls concern the move alone.
        const int dir = ::open(f.path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        EXPECT_GE(dir, 0);
        const Outcome o = Run([&] { return GetParam().move(dir, from, dir, to); });
        ::close(dir);
        return o;
    }
};

TEST_P(Rename, MovesTheFileAndLeavesNoOldName) {
    TempFolder f;
    test::Put(f / "rapport.doc", "contenu");
    const FileId id = test::IdOf(f / "rapport.doc");
    EXPECT_TRUE(Move(f, "rapport.doc", "a1"));
    EXPECT_EQ(test::Get(f / "a1"), "contenu");
    // The same identity under the new name shows that the file was moved and not copied. The exact
    // list of names then shows that the fallback through a hard link also removed the old one.
    EXPECT_EQ(test::IdOf(f / "a1"), id);
    EXPECT_EQ(f.Names(), std::vector<std::string>{"a1"});
}

// A plain rename would replace "a1" without a word, so in the way that looks first the refusal
// must come from the look. The caller gets the same fault and EEXIST whichever way was taken.
TEST_P(Rename, NeverReplacesATakenName) {
    TempFolder f;
    test::Put(f / "rapport.doc", "contenu");
    test::Put(f / "a1", "already here");
    const Outcome o = Move(f, "rapport.doc", "a1");
    EXPECT_EQ(o.fault, Fault::Exists);
    EXPECT_EQ(o.code, EEXIST);
    EXPECT_EQ(test::Get(f / "a1"), "already here");
    EXPECT_EQ(test::Get(f / "rapport.doc"), "contenu");
}

TEST_P(Rename, MovesALinkAsALink) {
    TempFolder f;
    test::Put(f / "target", "target");
    ASSERT_EQ(::symlink("target", (f / "link").c_str()), 0);
    EXPECT_TRUE(Move(f, "link", "a1"));
    struct stat st {};
    // lstat looks at the link itself. stat would follow it to "target" and report a regular file,
    // even after a correct move.
    ASSERT_EQ(::lstat((f / "a1").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_FALSE(test::Exists(f / "link"));
    EXPECT_EQ(test::Get(f / "target"), "target");
}

TEST_P(Rename, AMissingSourceIsNotFound) {
    TempFolder f;
    EXPECT_EQ(Move(f, "absent", "a1").fault, Fault::NotFound);
    // The failed move must not leave an "a1" behind either.
    EXPECT_TRUE(f.Names().empty());
}

// The first three ways go through MoveNoReplace and let it fall back as calls are refused. The
// last two call a fallback directly with nothing refused.
INSTANTIATE_TEST_SUITE_P(Ways, Rename,
                         testing::Values(Way{"renameat2", {}}, Way{"link_then_unlink", {true, false}},
                                         Way{"look_then_rename", {true, true}},
                                         Way{"link_then_unlink_alone", {}, linuxfs::MoveByLink},
                                         Way{"look_then_rename_alone", {}, linuxfs::MoveAfterLook}),
                         [](const testing::TestParamInfo<Way>& i) { return std::string(i.param.what); });

// The held folder's rename, whichever way the volume leaves it: the same promises,
// and only on the chosen file.
class HeldRename : public Rename {};

// "a1" is taken, so the first call gives Exists. The second names "other" with the identity of
// "rapport.doc" and gives Changed, although "a2" is free. The third succeeds only if both refusals
// left "rapport.doc" in place and "a2" unused.
TEST_P(HeldRename, RenamesOnlyTheChosenFile) {
    TempFolder f;
    test::Put(f / "rapport.doc", "contenu");
    test::Put(f / "a1", "already here");
    test::Put(f / "other", "other");
    auto held = test::Hold(f.path);
    ASSERT_TRUE(held);
    const FileId id = test::Facts(*held, "rapport.doc").id;
    const FileId other = test::IdOf(f / "other");

    EXPECT_EQ(Run([&] { return held->RenameNoReplace("rapport.doc", "a1", id); }).fault, Fault::Exists);
    EXPECT_EQ(Run([&] { return held->RenameNoReplace("other", "a2", id); }).fault, Fault::Changed);
    EXPECT_EQ(test::IdOf(f / "other"), other);
    EXPECT_TRUE(Run([&] { return held->RenameNoReplace("rapport.doc", "a2", id); }));
    EXPECT_EQ(test::IdOf(f / "a2"), id);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"a1", "a2", "other"}));
    EXPECT_EQ(test::Get(f / "a1"), "already here");
}

TEST_P(HeldRename, RefusesALinkAndLeavesItAndItsTarget) {
    TempFolder f;
    test::Put(f / "target", "target");
    ASSERT_EQ(::symlink("target", (f / "link").c_str()), 0);
    auto held = test::Hold(f.path);
    ASSERT_TRUE(held);
    // The identity given is the target's, so it would match if the link were followed. The refusal
    // must therefore rest on the name being a link.
    const FileId id = test::IdOf(f / "target");
    const test::Tree before = test::Snapshot(f.path);
    EXPECT_EQ(Run([&] { return held->RenameNoReplace("link", "a1", id); }).fault, Fault::NotRegular);
    EXPECT_TRUE(test::SameTree(before, test::Snapshot(f.path)));
}

// Only three ways: these tests never use the parameter's move function, so the two fallbacks tried
// alone would just repeat the first case.
INSTANTIATE_TEST_SUITE_P(Ways, HeldRename,
                         testing::Values(Way{"renameat2", {}}, Way{"link_then_unlink", {true, false}},
                                         Way{"look_then_rename", {true, true}}),
                         [](const testing::TestParamInfo<Way>& i) { return std::string(i.param.what); });

// Only the owner's write bit is added, and only to a regular file.
struct ModeCase {
    // Permission bits in octal, where after is before with 0200 added: 0444 becomes 0644, and 0640
    // already has the bit and stays 0640.
    unsigned before, after;
};

class MakeWritable : public testing::TestWithParam<ModeCase> {};

TEST_P(MakeWritable, AddsTheOwnersWriteBitAndNothingElse) {
    TempFolder f;
    test::Put(f / "f", "x", GetParam().before);
    auto held = test::Hold(f.path);
    ASSERT_TRUE(held);
    const FileId id = test::Facts(*held, "f").id;
    std::uint32_t previous = 0;
    // previous receives the mode found before the change, also when nothing had to be added, and
    // RestoreAttributes takes it back as it is. With mode 0000 an ordinary owner cannot open the
    // file for reading or writing, so the change must not depend on such an open.
    EXPECT_TRUE(held->MakeWritable("f", id, previous));
    EXPECT_EQ(test::Mode(f / "f"), GetParam().after);
    EXPECT_EQ(previous, GetParam().before);
    EXPECT_TRUE(held->RestoreAttributes("f", id, previous));
    EXPECT_EQ(test::Mode(f / "f"), GetParam().before);
}

INSTANTIATE_TEST_SUITE_P(Modes, MakeWritable,
                         testing::Values(ModeCase{0444, 0644}, ModeCase{0000, 0200},
                                         ModeCase{0555, 0755}, ModeCase{0640, 0640},
                                         ModeCase{0604, 0604}));

TEST(MakeWritableRefuses, ALinkAndLeavesItsTargetAlone) {
    TempFolder f;
    test::Put(f / "target", "x", 0444);
    ASSERT_EQ(::symlink((f / "target").c_str(), (f / "link").c_str()), 0);
    auto held = test::Hold(f.path);
    ASSERT_TRUE(held);
    // Even given the identity of the target the link leads to.
    const FileId id = test::IdOf(f / "target");
    std::uint32_t previous = 0;
    FileFacts facts;
    EXPECT_EQ(held->Inspect("link", facts).fault, Fault::NotRegular);
    EXPECT_EQ(held->MakeWritable("link", id, previous).fault, Fault::NotRegular);
    // Mode 0 makes a mistake visible: had the link been followed, the target would now be 0000
    // instead of 0444.
    EXPECT_EQ(held->RestoreAttributes("link", id, 0).fault, Fault::NotRegular);
    EXPECT_EQ(test::Mode(f / "target"), 0444u);
}

TEST(MakeWritableRefuses, AFifoWithoutBlocking) {
    TempFolder f;
    ASSERT_EQ(::mkfifo((f / "p").c_str(), 0444), 0);
    auto held = test::Hold(f.path);
    ASSERT_TRUE(held);
    std::uint32_t previous = 0;
    // The identity is the fifo's own, so only its type can refuse it. Opening a fifo whose other
    // end nobody holds can wait forever, and the test would then hang here.
    EXPECT_EQ(held->MakeWritable("p", test::IdOf(f / "p"), previous).fault, Fault::NotRegular);
    EXPECT_EQ(test::Mode(f / "p"), 0444u);
}

TEST(MakeWritableRefuses, AnotherFileUnderTheNameAndLeavesBothModes) {
    TempFolder f;
    test::Put(f / "f", "chosen", 0444);
    auto held = test::Hold(f.path);
    ASSERT_TRUE(held);
    const FileId id = test::Facts(*held, "f").id;
    // Moving the chosen file keeps its inode in use, so the stranger made next cannot be given the
    // same number.
    ASSERT_EQ(::rename((f / "f").c_str(), (f / "moved").c_str()), 0);
    test::Put(f / "f", "stranger", 0444);
    std::uint32_t previous = 0;
    EXPECT_EQ(held->MakeWritable("f", id, previous).fault, Fault::Changed);
    EXPECT_EQ(held->RestoreAttributes("f", id, 0).fault, Fault::Changed);
    EXPECT_EQ(test::Mode(f / "f"), 0444u);
    EXPECT_EQ(test::Mode(f / "moved"), 0444u);
}

// What real calls answer, through the one errno mapping.
struct RealFault {
    // One call on a folder that holds just "file", with the fault and the errno it must give. The
    // call receives both the held folder and the temporary one, and uses what it needs.
    const char* what;
    std::function<Outcome(zk::Folder&, const TempFolder&)> call;
    Fault fault;
    int code;
};

class RealFaults : public testing::TestWithParam<RealFault> {};

TEST_P(RealFaults, MapToTheirFault) {
    TempFolder f;
    test::Put(f / "file", "x");
    auto held = test::Hold(f.path);
    ASSERT_TRUE(held);
    // Each case is a refusal, so the folder must look the same before and after, also for the
    // renames.
    const test::Tree before = test::Snapshot(f.path);
    const Outcome o = GetParam().call(*held, f);
    EXPECT_EQ(o.fault, GetParam().fault);
    EXPECT_EQ(o.code, GetParam().code);
    EXPECT_TRUE(test::SameTree(before, test::Snapshot(f.path)));
}

Outcome InspectName(zk::Folder& held, const std::string& name) {
    FileFacts facts;
    return held.Inspect(name, facts);
}

// Opens a folder of its own, apart from the one the test holds. The fault Other with code -1
// matches no case in the list, so a success without a folder fails the test.
Outcome HoldPath(const std::string& path) {
    LinuxFiles files;
    std::unique_ptr<zk::Folder> folder;
    const Outcome o = files.OpenFolder(path, folder);
    if (o && !folder) return Fail(Fault::Other, -1);  // success must hold something
    return o;
}

// A name may have 255 bytes on the usual Linux file systems, so 256 is the first length refused.
// Strings with a NUL are built with an explicit length, since they would otherwise end at the NUL:
// "file", NUL and "x" make 6.
INSTANTIATE_TEST_SUITE_P(
    Calls, RealFaults,
    testing::Values(
        RealFault{"missing", [](zk::Folder& h, const TempFolder&) { return InspectName(h, "none"); },
                  Fault::NotFound, ENOENT},
        RealFault{"name_of_256_bytes",
                  [](zk::Folder& h, const TempFolder&) { return InspectName(h, std::string(256, 'n')); },
                  Fault::TooLong, ENAMETOOLONG},
        RealFault{"rename_onto_256_bytes",
                  [](zk::Folder& h, const TempFolder& f) {
                      // The source and its identity are right, so only the new name can cause the
                      // refusal.
                      return h.RenameNoReplace("file", std::string(256, 'n'), test::IdOf(f / "file"));
                  },
                  Fault::TooLong, ENAMETOOLONG},
        // A NUL would cut the name short at the system: here it would name "file".
        RealFault{"nul_inside",
                  [](zk::Folder& h, const TempFolder&) { return InspectName(h, std::string("file\0x", 6)); },
                  Fault::BadName, EINVAL},
        RealFault{"rename_onto_nul_inside",
                  [](zk::Folder& h, const TempFolder& f) {
                      // Cut at the NUL, the new name would be "a1" and the rename would succeed
                      // under a name nobody asked for.
                      return h.RenameNoReplace("file", std::string("a1\0x", 4), test::IdOf(f / "file"));
                  },
                  Fault::BadName, EINVAL},
        // A name is one name: no way up or down out of the held folder.
        RealFault{"path_as_name",
                  [](zk::Folder& h, const TempFolder&) { return InspectName(h, "file/inside"); },
                  Fault::BadName, EINVAL},
        RealFault{"parent_as_name",
                  [](zk::Folder& h, const TempFolder& f) {
                      // A file moved to the parent would lie outside the folder.
                      return h.RenameNoReplace("file", "../escaped", test::IdOf(f / "file"));
                  },
                  Fault::BadName, EINVAL},
        RealFault{"dot_dot", [](zk::Folder& h, const TempFolder&) { return InspectName(h, ".."); },
                  Fault::BadName, EINVAL},
        RealFault{"empty_name", [](zk::Folder& h, const TempFolder&) { return InspectName(h, ""); },
                  Fault::NotFound, ENOENT},
        RealFault{"hold_a_file_as_folder",
                  [](zk::Folder&, const TempFolder& f) { return HoldPath(f / "file"); }, Fault::NotFound,
                  ENOENT},
        RealFault{"hold_a_missing_folder",
                  [](zk::Folder&, const TempFolder& f) { return HoldPath(f / "none"); }, Fault::NotFound,
                  ENOENT},
        RealFault{"hold_a_path_with_nul",
                  [](zk::Folder&, const TempFolder& f) { return HoldPath(f.path + std::string("\0x", 2)); },
                  Fault::BadName, EINVAL}),
    [](const testing::TestParamInfo<RealFault>& i) { return std::string(i.param.what); });

TEST(DisplayName, TurnsBytesThatAreNoUtf8IntoReplacementCharacters) {
    LinuxFiles files;
    // The byte E9 announces a longer sequence, but "t" and "." cannot continue it, so each E9
    // becomes one U+FFFD and the rest is kept. The second name is valid UTF-8 and comes back
    // unchanged.
    EXPECT_EQ(files.DisplayName("\xe9t\xe9.txt"), "\uFFFDt\uFFFD.txt");
    EXPECT_EQ(files.DisplayName("\xc3\xa9t\xc3\xa9"), "\xc3\xa9t\xc3\xa9");
}

// A FAT volume through FUSE knows neither RENAME_NOREPLACE nor hard links: the
// rename still works there and still never replaces.
TEST(RenameOnFuseFat, WorksAndNeverReplaces) {
    test::Volume v(test::Volume::Kind::FuseFat, 16);
    if (!v) GTEST_SKIP() << v.why;
    test::Put(v.point + "/RAPPORT.DOC", "contenu");
    test::Put(v.point + "/A1", "already here");
    auto held = test::Hold(v.point);
    ASSERT_TRUE(held);
    const FileId id = test::Facts(*held, "RAPPORT.DOC").id;

    // The refused rename must leave the file and its identity as they were, since the same id is
    // used again below for the free name "A2".
    const Outcome taken = held->RenameNoReplace("RAPPORT.DOC", "A1", id);
    EXPECT_EQ(taken.fault, Fault::Exists);
    EXPECT_EQ(taken.code, EEXIST);
    EXPECT_EQ(test::Get(v.point + "/A1"), "already here");
    EXPECT_EQ(test::Get(v.point + "/RAPPORT.DOC"), "contenu");

    EXPECT_TRUE(held->RenameNoReplace("RAPPORT.DOC", "A2", id));
    EXPECT_EQ(test::Get(v.point + "/A2"), "contenu");
    EXPECT_FALSE(test::Exists(v.point + "/RAPPORT.DOC"));
    EXPECT_EQ(test::Get(v.point + "/A1"), "already here");
}

}  // namespace
}  // namespace zk

namespace zk {
namespace {

// A file removed and a new one made under the same name, which the file system
// gives the freed inode number: the birth time tells them apart.
TEST(Identity, ANewFileUnderAReusedInodeNumberIsAnotherFile) {
    test::TempFolder f;
    test::Put(f / "rapport.doc", "le choisi");
    auto held = test::Hold(f.path);
    ASSERT_TRUE(held);
    const FileId chosen = test::Facts(*held, "rapport.doc").id;
    // Without a birth time a reused inode number could not be told apart, so there is nothing to
    // test.
    if (chosen.birth == 0) GTEST_SKIP() << "this file system keeps no birth time";
    struct stat first {};
    ASSERT_EQ(::lstat((f / "rapport.doc").c_str(), &first), 0);
    // The number is freed only when no name and no open descriptor keeps the file, so the held
    // folder must not have kept it open after the look.
    ASSERT_EQ(::unlink((f / "rapport.doc").c_str()), 0);
    bool reused = false;
    // Each round makes a file under the chosen name and compares inode numbers. On a miss the file
    // is moved aside and not deleted, so its number stays taken and the next round must get a
    // different one.
    for (int i = 0; i < 200 && !reused; ++i) {
        test::Put(f / "rapport.doc", "un intrus");
        struct stat now {};
        ASSERT_EQ(::lstat((f / "rapport.doc").c_str(), &now), 0);
        reused = now.st_ino == first.st_ino;
        if (!reused) {
            ASSERT_EQ(::rename((f / "rapport.doc").c_str(), (f / ("autre" + std::to_string(i))).c_str()), 0);
        }
    }
    if (!reused) GTEST_SKIP() << "the file system gave no freed inode number back";
    std::unique_ptr<OpenFile> file;
    // The name and the inode number match, and both contents are nine bytes long, so neither
    // number nor size can give the intruder away.
    EXPECT_EQ(held->OpenForOverwrite("rapport.doc", chosen, file).fault, Fault::Changed);
    EXPECT_FALSE(test::Facts(*held, "rapport.doc").id == chosen);
    EXPECT_EQ(test::Get(f / "rapport.doc"), "un intrus");
}

}  // namespace
}  // namespace zk
