// The file operations where only the system can answer: the identity check of
// the open, renames that never replace, the owner's write bit, and the faults
// that real calls give.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/linux/files_linux.h"
#include "tests/linux/platform/support.h"

namespace zk {
namespace {

using linuxfs::LinuxFiles;
using test::Folder;

TEST(OpenForOverwrite, WritesInPlaceWithoutTruncatingAndClosesCleanly) {
    Folder f;
    test::Put(f / "f", "0123456789");
    LinuxFiles files;
    FileId id;
    ASSERT_TRUE(files.Inspect(f / "f", id));
    std::unique_ptr<OpenFile> file;
    ASSERT_TRUE(files.OpenForOverwrite(f / "f", id, file));

    std::int64_t length = -1;
    ASSERT_TRUE(file->Length(length));
    EXPECT_EQ(length, 10);
    std::size_t written = 0;
    EXPECT_TRUE(file->WriteAt(3, "   ", 3, written));
    EXPECT_EQ(written, 3u);
    EXPECT_TRUE(file->Flush());
    EXPECT_TRUE(file->Close());
    EXPECT_TRUE(file->Close());  // a second close is no error and closes nothing else
    EXPECT_EQ(test::Get(f / "f"), "012   6789");
}

// Between the look and the open, something else takes the file's name.
struct Swap {
    const char* what;
    Fault fault;
    std::function<void(const std::string& path, const std::string& original)> put;
};

class OpenAfterSwap : public testing::TestWithParam<Swap> {};

TEST_P(OpenAfterSwap, RefusesAndWritesNothing) {
    const Swap& c = GetParam();
    Folder f;
    const std::string path = f / "a1", original = f / "original";
    test::Put(path, "looked at");
    LinuxFiles files;
    FileId id;
    ASSERT_TRUE(files.Inspect(path, id));
    ASSERT_EQ(::rename(path.c_str(), original.c_str()), 0);
    c.put(path, original);

    std::unique_ptr<OpenFile> file;
    const Outcome o = files.OpenForOverwrite(path, id, file);
    EXPECT_EQ(o.fault, c.fault);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(test::Get(original), "looked at");
    if (c.fault == Fault::Changed) {
        EXPECT_EQ(test::Get(path), "another");
    }
}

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

// The system's rename with RENAME_NOREPLACE, and the link-then-unlink way that
// file systems without it take: the same promises.
struct Renamer {
    const char* what;
    std::function<Outcome(const std::string&, const std::string&)> rename;
};

class Rename : public testing::TestWithParam<Renamer> {};

TEST_P(Rename, MovesTheFileAndLeavesNoOldName) {
    Folder f;
    test::Put(f / "rapport.doc", "contenu");
    EXPECT_TRUE(GetParam().rename(f / "rapport.doc", f / "a1"));
    EXPECT_EQ(test::Get(f / "a1"), "contenu");
    EXPECT_FALSE(test::Exists(f / "rapport.doc"));
}

TEST_P(Rename, NeverReplacesATakenName) {
    Folder f;
    test::Put(f / "rapport.doc", "contenu");
    test::Put(f / "a1", "already here");
    const Outcome o = GetParam().rename(f / "rapport.doc", f / "a1");
    EXPECT_EQ(o.fault, Fault::Exists);
    EXPECT_EQ(o.code, EEXIST);
    EXPECT_EQ(test::Get(f / "a1"), "already here");
    EXPECT_EQ(test::Get(f / "rapport.doc"), "contenu");
}

TEST_P(Rename, MovesALinkAsALink) {
    Folder f;
    test::Put(f / "target", "target");
    ASSERT_EQ(::symlink("target", (f / "link").c_str()), 0);
    EXPECT_TRUE(GetParam().rename(f / "link", f / "a1"));
    struct stat st {};
    ASSERT_EQ(::lstat((f / "a1").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(test::Get(f / "target"), "target");
}

TEST_P(Rename, AMissingSourceIsNotFound) {
    Folder f;
    EXPECT_EQ(GetParam().rename(f / "absent", f / "a1").fault, Fault::NotFound);
    EXPECT_TRUE(f.Names().empty());
}

LinuxFiles g_files;

INSTANTIATE_TEST_SUITE_P(
    Ways, Rename,
    testing::Values(Renamer{"renameat2", [](const std::string& a, const std::string& b) {
                                return g_files.RenameNoReplace(a, b);
                            }},
                    Renamer{"link_then_unlink", linuxfs::RenameByLink}),
    [](const testing::TestParamInfo<Renamer>& i) { return std::string(i.param.what); });

// Only the owner's write bit is added, and only to a regular file.
struct ModeCase {
    unsigned before, after;
};

class MakeWritable : public testing::TestWithParam<ModeCase> {};

TEST_P(MakeWritable, AddsTheOwnersWriteBitAndNothingElse) {
    Folder f;
    test::Put(f / "f", "x", GetParam().before);
    LinuxFiles files;
    std::uint32_t previous = 0;
    EXPECT_TRUE(files.MakeWritable(f / "f", previous));
    EXPECT_EQ(test::Mode(f / "f"), GetParam().after);
    EXPECT_EQ(previous, GetParam().before);
    EXPECT_TRUE(files.RestoreAttributes(f / "f", previous));
    EXPECT_EQ(test::Mode(f / "f"), GetParam().before);
}

INSTANTIATE_TEST_SUITE_P(Modes, MakeWritable,
                         testing::Values(ModeCase{0444, 0644}, ModeCase{0000, 0200},
                                         ModeCase{0555, 0755}, ModeCase{0640, 0640},
                                         ModeCase{0604, 0604}));

TEST(MakeWritableRefuses, ALinkAndLeavesItsTargetAlone) {
    Folder f;
    test::Put(f / "target", "x", 0444);
    ASSERT_EQ(::symlink((f / "target").c_str(), (f / "link").c_str()), 0);
    LinuxFiles files;
    std::uint32_t previous = 0;
    EXPECT_EQ(files.MakeWritable(f / "link", previous).fault, Fault::NotRegular);
    EXPECT_EQ(files.RestoreAttributes(f / "link", 0).fault, Fault::NotRegular);
    EXPECT_EQ(test::Mode(f / "target"), 0444u);
}

TEST(MakeWritableRefuses, AFifoWithoutBlocking) {
    Folder f;
    ASSERT_EQ(::mkfifo((f / "p").c_str(), 0444), 0);
    LinuxFiles files;
    std::uint32_t previous = 0;
    EXPECT_EQ(files.MakeWritable(f / "p", previous).fault, Fault::NotRegular);
    EXPECT_EQ(test::Mode(f / "p"), 0444u);
}

// What real calls answer, through the one errno mapping.
struct RealFault {
    const char* what;
    std::function<Outcome(LinuxFiles&, const Folder&)> call;
    Fault fault;
    int code;
};

class RealFaults : public testing::TestWithParam<RealFault> {};

TEST_P(RealFaults, MapToTheirFault) {
    Folder f;
    test::Put(f / "file", "x");
    LinuxFiles files;
    const Outcome o = GetParam().call(files, f);
    EXPECT_EQ(o.fault, GetParam().fault);
    EXPECT_EQ(o.code, GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, RealFaults,
    testing::Values(
        RealFault{"missing", [](LinuxFiles& s, const Folder& f) { FileId id; return s.Inspect(f / "none", id); },
                  Fault::NotFound, ENOENT},
        RealFault{"name_of_256_bytes",
                  [](LinuxFiles& s, const Folder& f) { FileId id; return s.Inspect(f / std::string(256, 'n'), id); },
                  Fault::TooLong, ENAMETOOLONG},
        RealFault{"rename_onto_256_bytes",
                  [](LinuxFiles& s, const Folder& f) { return s.RenameNoReplace(f / "file", f / std::string(256, 'n')); },
                  Fault::TooLong, ENAMETOOLONG},
        // A NUL would cut the path short at the system: here it would name "file".
        RealFault{"nul_inside", [](LinuxFiles& s, const Folder& f) {
                      FileId id;
                      return s.Inspect(f / std::string("file\0x", 6), id);
                  },
                  Fault::BadName, EINVAL},
        RealFault{"file_as_folder",
                  [](LinuxFiles& s, const Folder& f) { FileId id; return s.Inspect(f / "file/inside", id); },
                  Fault::Other, ENOTDIR}),
    [](const testing::TestParamInfo<RealFault>& i) { return std::string(i.param.what); });

TEST(DisplayName, TurnsBytesThatAreNoUtf8IntoReplacementCharacters) {
    LinuxFiles files;
    EXPECT_EQ(files.DisplayName("\xe9t\xe9.txt"), "\uFFFDt\uFFFD.txt");
    EXPECT_EQ(files.DisplayName("\xc3\xa9t\xc3\xa9"), "\xc3\xa9t\xc3\xa9");
}

}  // namespace
}  // namespace zk
