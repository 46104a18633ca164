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

// The folder held as a click holds it, and the identity of one name in it.
struct Held {
    std::unique_ptr<zk::Folder> folder;
    FileId id;
};

Held Hold(const std::string& dir, const std::string& name) {
    LinuxFiles files;
    Held h;
    EXPECT_TRUE(files.OpenFolder(dir, h.folder));
    FileFacts facts;
    if (h.folder && !name.empty()) {
        EXPECT_TRUE(h.folder->Inspect(name, facts)) << name;
        h.id = facts.id;
    }
    return h;
}

int Descriptor(const Held& h) { return static_cast<linuxfs::LinuxFolder&>(*h.folder).Descriptor(); }

TEST(OpenForOverwrite, WritesInPlaceWithoutTruncatingAndClosesCleanly) {
    Folder f;
    test::Put(f / "f", "0123456789");
    Held h = Hold(f.path, "f");
    std::unique_ptr<OpenFile> file;
    ASSERT_TRUE(h.folder->OpenForOverwrite("f", h.id, file));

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
    Held h = Hold(f.path, "a1");
    ASSERT_EQ(::rename(path.c_str(), original.c_str()), 0);
    c.put(path, original);

    std::unique_ptr<OpenFile> file;
    const Outcome o = h.folder->OpenForOverwrite("a1", h.id, file);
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

// The three ways a name moves without replacing another: RENAME_NOREPLACE, a link
// then an unlink where that is missing, and a look then a rename where hard links
// are missing too. The same promises.
struct Renamer {
    const char* what;
    Outcome (*move)(int, const std::string&, int, const std::string&);
};

class Rename : public testing::TestWithParam<Renamer> {
protected:
    Outcome Move(const Folder& f, const std::string& from, const std::string& to) {
        Held h = Hold(f.path, "");
        return GetParam().move(Descriptor(h), from, Descriptor(h), to);
    }
};

TEST_P(Rename, MovesTheFileAndLeavesNoOldName) {
    Folder f;
    test::Put(f / "rapport.doc", "contenu");
    EXPECT_TRUE(Move(f, "rapport.doc", "a1"));
    EXPECT_EQ(test::Get(f / "a1"), "contenu");
    EXPECT_FALSE(test::Exists(f / "rapport.doc"));
}

TEST_P(Rename, NeverReplacesATakenName) {
    Folder f;
    test::Put(f / "rapport.doc", "contenu");
    test::Put(f / "a1", "already here");
    const Outcome o = Move(f, "rapport.doc", "a1");
    EXPECT_EQ(o.fault, Fault::Exists);
    EXPECT_EQ(o.code, EEXIST);
    EXPECT_EQ(test::Get(f / "a1"), "already here");
    EXPECT_EQ(test::Get(f / "rapport.doc"), "contenu");
}

TEST_P(Rename, MovesALinkAsALink) {
    Folder f;
    test::Put(f / "target", "target");
    ASSERT_EQ(::symlink("target", (f / "link").c_str()), 0);
    EXPECT_TRUE(Move(f, "link", "a1"));
    struct stat st {};
    ASSERT_EQ(::lstat((f / "a1").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(test::Get(f / "target"), "target");
}

TEST_P(Rename, AMissingSourceIsNotFound) {
    Folder f;
    EXPECT_EQ(Move(f, "absent", "a1").fault, Fault::NotFound);
    EXPECT_TRUE(f.Names().empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, Rename,
                         testing::Values(Renamer{"renameat2", linuxfs::MoveNoReplace},
                                         Renamer{"link_then_unlink", linuxfs::MoveByLink},
                                         Renamer{"look_then_rename", linuxfs::MoveAfterLook}),
                         [](const testing::TestParamInfo<Renamer>& i) { return std::string(i.param.what); });

// The held folder's rename: only the chosen file, and durable.
TEST(HeldRename, MovesOnlyTheChosenFile) {
    Folder f;
    test::Put(f / "rapport.doc", "contenu");
    Held h = Hold(f.path, "rapport.doc");
    EXPECT_TRUE(h.folder->RenameNoReplace("rapport.doc", "a1", h.id));
    EXPECT_EQ(test::Get(f / "a1"), "contenu");
    // Another file under the name now: refused, nothing moves.
    test::Put(f / "rapport.doc", "autre");
    EXPECT_EQ(h.folder->RenameNoReplace("rapport.doc", "a2", h.id).fault, Fault::Changed);
    EXPECT_EQ(test::Get(f / "rapport.doc"), "autre");
    EXPECT_FALSE(test::Exists(f / "a2"));
    // A link, even to the chosen file, is not the file.
    ASSERT_EQ(::symlink("a1", (f / "lien").c_str()), 0);
    EXPECT_EQ(h.folder->RenameNoReplace("lien", "a3", h.id).fault, Fault::NotRegular);
    EXPECT_FALSE(test::Exists(f / "a3"));
}

// Only the owner's write bit is added, and only to a regular file.
struct ModeCase {
    unsigned before, after;
};

class MakeWritable : public testing::TestWithParam<ModeCase> {};

TEST_P(MakeWritable, AddsTheOwnersWriteBitAndNothingElse) {
    Folder f;
    test::Put(f / "f", "x", GetParam().before);
    Held h = Hold(f.path, "f");
    std::uint32_t previous = 0;
    EXPECT_TRUE(h.folder->MakeWritable("f", h.id, previous));
    EXPECT_EQ(test::Mode(f / "f"), GetParam().after);
    EXPECT_EQ(previous, GetParam().before);
    EXPECT_TRUE(h.folder->RestoreAttributes("f", h.id, previous));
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
    Held h = Hold(f.path, "target");
    std::uint32_t previous = 0;
    FileFacts facts;
    EXPECT_EQ(h.folder->Inspect("link", facts).fault, Fault::NotRegular);
    EXPECT_EQ(h.folder->MakeWritable("link", h.id, previous).fault, Fault::NotRegular);
    EXPECT_EQ(h.folder->RestoreAttributes("link", h.id, 0).fault, Fault::NotRegular);
    EXPECT_EQ(test::Mode(f / "target"), 0444u);
}

TEST(MakeWritableRefuses, AFifoWithoutBlocking) {
    Folder f;
    ASSERT_EQ(::mkfifo((f / "p").c_str(), 0444), 0);
    Held h = Hold(f.path, "");
    std::uint32_t previous = 0;
    EXPECT_EQ(h.folder->MakeWritable("p", FileId{}, previous).fault, Fault::NotRegular);
    EXPECT_EQ(test::Mode(f / "p"), 0444u);
}

// What real calls answer, through the one errno mapping.
struct RealFault {
    const char* what;
    std::function<Outcome(zk::Folder&, const FileId&)> call;
    Fault fault;
    int code;
};

class RealFaults : public testing::TestWithParam<RealFault> {};

TEST_P(RealFaults, MapToTheirFault) {
    Folder f;
    test::Put(f / "file", "x");
    Held h = Hold(f.path, "file");
    const Outcome o = GetParam().call(*h.folder, h.id);
    EXPECT_EQ(o.fault, GetParam().fault);
    EXPECT_EQ(o.code, GetParam().code);
    EXPECT_EQ(test::Get(f / "file"), "x");
}

FileFacts g_facts;

INSTANTIATE_TEST_SUITE_P(
    Calls, RealFaults,
    testing::Values(
        RealFault{"missing", [](zk::Folder& d, const FileId&) { return d.Inspect("none", g_facts); },
                  Fault::NotFound, ENOENT},
        RealFault{"name_of_256_bytes",
                  [](zk::Folder& d, const FileId&) { return d.Inspect(std::string(256, 'n'), g_facts); },
                  Fault::TooLong, ENAMETOOLONG},
        RealFault{"rename_onto_256_bytes",
                  [](zk::Folder& d, const FileId& id) { return d.RenameNoReplace("file", std::string(256, 'n'), id); },
                  Fault::TooLong, ENAMETOOLONG},
        // A NUL would cut the name short at the system: here it would name "file".
        RealFault{"nul_inside",
                  [](zk::Folder& d, const FileId&) { return d.Inspect(std::string("file\0x", 6), g_facts); },
                  Fault::BadName, EINVAL},
        // A name is one name: a path inside it would leave the held folder.
        RealFault{"path_for_a_name",
                  [](zk::Folder& d, const FileId&) { return d.Inspect("../file", g_facts); },
                  Fault::BadName, EINVAL},
        RealFault{"dot_dot", [](zk::Folder& d, const FileId& id) { return d.RenameNoReplace("file", "..", id); },
                  Fault::BadName, EINVAL}),
    [](const testing::TestParamInfo<RealFault>& i) { return std::string(i.param.what); });

TEST(DisplayName, TurnsBytesThatAreNoUtf8IntoReplacementCharacters) {
    LinuxFiles files;
    EXPECT_EQ(files.DisplayName("\xe9t\xe9.txt"), "\uFFFDt\uFFFD.txt");
    EXPECT_EQ(files.DisplayName("\xc3\xa9t\xc3\xa9"), "\xc3\xa9t\xc3\xa9");
}

}  // namespace
}  // namespace zk
