// The destruction end to end on real files: the engine with headless controls,
// the system's files and shell, and the freedesktop Trash checked both on disk
// and through gio.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/messages.h"
#include "engine/module1.h"
#include "forms/text_fit.h"
#include "platform/system.h"
#include "tests/fakes/engine_rig.h"
#include "tests/fakes/fake_window.h"
#include "tests/fakes/forwarding.h"
#include "tests/linux/platform/support.h"

namespace zk {
namespace {

using test::TempFolder;
using test::Trash;

using Engine = fake::EngineRig;

// The Trash holds exactly one entry that came from `from`: a file of `length`
// spaces with a valid .trashinfo, which gio lists too.
testing::AssertionResult TrashHoldsOnly(const std::string& from, std::int64_t length) {
    const auto entries = Trash::Entries();
    if (entries.size() != 1)
        return testing::AssertionFailure() << entries.size() << " entries in the Trash, expected 1";
    const std::string& entry = entries.front();
    if (Trash::OriginalPath(entry) != from)
        return testing::AssertionFailure() << entry << " came from " << Trash::OriginalPath(entry)
                                           << ", expected " << from;
    if (auto valid = Trash::Valid(Trash::Info(entry).value_or("")); !valid) return valid;
    if (auto spaces = test::AllSpaces(Trash::FilePath(entry), length); !spaces) return spaces;
    return test::GioListShows(entry);
}

class Destroy : public testing::Test {
protected:
    void SetUp() override { Trash::Clear(); }
    void TearDown() override { Trash::Clear(); }
};

TEST_F(Destroy, FirstRunIsA1AndTheNextA2InAnotherFolderEvenOneEndingInASlash) {
    TempFolder one("one"), two("two");
    test::Put(one / "rapport.doc", "bonjour tout le monde");
    test::Put(two / "notes.txt", "abc");
    Engine e;

    e.Destroy(one.path, "rapport.doc");
    EXPECT_EQ(e.label.Caption(), e.Done("rapport.doc"));
    EXPECT_TRUE(one.Names().empty());
    ASSERT_TRUE(TrashHoldsOnly(one / "a1", 21));
    Trash::Clear();

    // "two/" + "/" + "a2": the doubled separator reaches the system as built.
    e.Destroy(two.path + "/", "notes.txt");
    EXPECT_EQ(e.label.Caption(), e.Done("notes.txt"));
    EXPECT_TRUE(two.Names().empty());
    EXPECT_TRUE(TrashHoldsOnly(two / "a2", 3));
    EXPECT_EQ(e.app.beeps, 0);
}

// Lengths around the engine's block size: empty, one byte, a block and a byte more.
class DestroyLength : public Destroy, public testing::WithParamInterface<std::int64_t> {};

TEST_P(DestroyLength, LeavesExactlyThatManySpacesInTheTrash) {
    const auto length = static_cast<std::size_t>(GetParam());
    TempFolder f;
    std::string bytes(length, 'x');
    for (std::size_t i = 0; i < length; i += 4093) bytes[i] = static_cast<char>(i % 251);
    test::Put(f / "data.bin", bytes);
    Engine e;

    e.Destroy(f.path, "data.bin");
    EXPECT_EQ(e.label.Caption(), e.Done("data.bin"));
    EXPECT_TRUE(f.Names().empty());
    EXPECT_TRUE(TrashHoldsOnly(f / "a1", GetParam()));
    if (length > 0) {
        EXPECT_EQ(e.progress.Max(), static_cast<double>(length));
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, DestroyLength,
                         testing::Values(0, 1, static_cast<std::int64_t>(Module1::kBlock) + 1));

TEST_F(Destroy, AnExistingA1StopsItAtTheRenameWithBothFilesIntact) {
    TempFolder f;
    test::Put(f / "a1", "the user's own a1");
    test::Put(f / "rapport.doc", "secret", 0444);
    Engine e;

    e.Destroy(f.path, "rapport.doc");
    EXPECT_EQ(e.label.Caption(), text::NameTaken("rapport.doc", "a1"));
    EXPECT_EQ(test::Get(f / "a1"), "the user's own a1");
    EXPECT_EQ(test::Get(f / "rapport.doc"), "secret");
    EXPECT_EQ(test::Mode(f / "rapport.doc"), 0444u);  // the mode it had, not the writable one
    EXPECT_TRUE(Trash::Entries().empty());
}

TEST_F(Destroy, AReadOnlyFileIsMadeWritableAndDestroyed) {
    TempFolder f;
    test::Put(f / "lecture.txt", "read only", 0444);
    Engine e;

    e.Destroy(f.path, "lecture.txt");
    EXPECT_EQ(e.label.Caption(), e.Done("lecture.txt"));
    ASSERT_TRUE(TrashHoldsOnly(f / "a1", 9));
    EXPECT_EQ(test::Mode(Trash::FilePath(Trash::Entries().front())), 0644u);
}

// Names are bytes: whatever a folder can hold goes through, and the status text
// is valid UTF-8 all the same.
struct OddName {
    const char* what;
    std::string folder, file, shown;
};

class DestroyOddName : public Destroy, public testing::WithParamInterface<OddName> {};

TEST_P(DestroyOddName, IsDestroyedAndShownInUtf8) {
    const OddName& c = GetParam();
    TempFolder f(c.folder);
    test::Put(f / c.file, "contenu");
    Engine e;

    e.Destroy(f.path, c.file);
    // A long name gives way in its middle.
    EXPECT_EQ(e.label.Caption(), FitName(c.shown + text::kDestroyed, c.shown, kStatusLabel));
    EXPECT_TRUE(f.Names().empty());
    EXPECT_TRUE(TrashHoldsOnly(f / "a1", 7));
}

INSTANTIATE_TEST_SUITE_P(
    Names, DestroyOddName,
    testing::Values(
        OddName{"latin1", "plain", "r\xe9sum\xe9 \xff.txt", "r\uFFFDsum\uFFFD \uFFFD.txt"},
        OddName{"blanks", "plain", " deux  blancs .txt ", " deux  blancs .txt "},
        OddName{"dash", "plain", "-rf", "-rf"},
        OddName{"newline", "plain", "ligne\nsuivante", "ligne?suivante"},
        OddName{"utf8", "plain", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac"},
        OddName{"long", "plain", std::string(250, 'n') + ".long", std::string(250, 'n') + ".long"},
        OddName{"odd_folder", "dossier \xe9\n-x", "f", "f"},
        OddName{"long_folder", std::string(240, 'd'), "f", "f"}),
    [](const testing::TestParamInfo<OddName>& i) { return std::string(i.param.what); });

// Things in a folder that are no regular file: refused before anything is
// renamed or written, and left exactly as they were.
struct Special {
    const char* what;
    bool rootOnly;
    // Makes the thing at path; returns false (and says why) when it cannot.
    std::function<bool(const std::string& path, std::string& why)> make;
    // What changed about it; empty when it is still what was made.
    std::function<std::string(const std::string& path)> changed;
};

class DestroyRefuses : public Destroy, public testing::WithParamInterface<Special> {};

TEST_P(DestroyRefuses, LeavesItUntouchedUnderItsName) {
    const Special& c = GetParam();
    if (c.rootOnly && ::geteuid() != 0) GTEST_SKIP() << c.what << " needs root to be made";
    TempFolder f;
    std::string why;
    if (!c.make(f / "victim", why)) GTEST_SKIP() << "cannot make a " << c.what << ": " << why;
    Engine e;

    e.Destroy(f.path, "victim");
    EXPECT_EQ(e.label.Caption(), text::NotDestroyed("victim", Fail(Fault::NotRegular)));
    EXPECT_EQ(e.app.beeps, 1);
    EXPECT_FALSE(test::Exists(f / "a1"));
    EXPECT_EQ(c.changed(f / "victim"), "");
    EXPECT_TRUE(Trash::Entries().empty());
}

struct stat Lstat(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

// The link's target lies outside the folder, read-only, the worst case for a
// follower of links.
std::string Outside() { return test::Root() + "/outside-target"; }

INSTANTIATE_TEST_SUITE_P(
    Kinds, DestroyRefuses,
    testing::Values(
        Special{"link", false,
                [](const std::string& p, std::string& why) {
                    ::unlink(Outside().c_str());
                    test::Put(Outside(), "precious", 0444);
                    if (::symlink(Outside().c_str(), p.c_str()) == 0) return true;
                    why = std::strerror(errno);
                    return false;
                },
                [](const std::string& p) -> std::string {
                    char target[4096] = {};
                    const ssize_t n = ::readlink(p.c_str(), target, sizeof target - 1);
                    if (n <= 0 || Outside() != target) return "the link is gone or leads elsewhere";
                    if (test::Get(Outside()) != "precious") return "the target was written";
                    if (test::Mode(Outside()) != 0444) return "the target's mode changed";
                    return "";
                }},
        Special{"fifo", false,
                [](const std::string& p, std::string& why) {
                    if (::mkfifo(p.c_str(), 0644) == 0) return true;
                    why = std::strerror(errno);
                    return false;
                },
                [](const std::string& p) -> std::string {
                    return S_ISFIFO(Lstat(p).st_mode) ? "" : "no longer a FIFO";
                }},
        Special{"folder", false,
                [](const std::string& p, std::string& why) {
                    if (::mkdir(p.c_str(), 0755) == 0) return true;
                    why = std::strerror(errno);
                    return false;
                },
                [](const std::string& p) -> std::string {
                    return S_ISDIR(Lstat(p).st_mode) ? "" : "no longer a folder";
                }},
        // The node of the null device (1:3), made by root, who could write any device.
        Special{"device", true,
                [](const std::string& p, std::string& why) {
                    if (::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
                        return ::chmod(p.c_str(), 0666) == 0;  // past the umask
                    why = std::strerror(errno);
                    return false;
                },
                [](const std::string& p) -> std::string {
                    const struct stat st = Lstat(p);
                    const bool same = S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, 3) &&
                                      (st.st_mode & 07777) == 0666;
                    return same ? "" : "the device node changed";
                }}),
    [](const testing::TestParamInfo<Special>& i) { return std::string(i.param.what); });

TEST_F(Destroy, GioRestoreBringsTheEmptiedFileBack) {
    TempFolder f;
    test::Put(f / "rapport.doc", "bonjour");
    Engine e;
    e.Destroy(f.path, "rapport.doc");
    ASSERT_TRUE(TrashHoldsOnly(f / "a1", 7));

    int rc = 0;
    std::string all;
    test::GioTrash("--restore trash:///a1", rc, all);
    EXPECT_EQ(rc, 0) << all;
    EXPECT_TRUE(test::AllSpaces(f / "a1", 7));
    EXPECT_TRUE(Trash::Entries().empty());
}

// The system's files, except that writes touching none of the `kept` ranges are
// recorded and reported done without reaching the disk: a file of several GiB is
// overwritten in full as the engine sees it, while only the ranges that matter are
// written and read back.
class SkippingFiles : public fake::ForwardingFiles {
public:
    struct Write {
        std::int64_t offset;
        std::size_t size;
    };
    struct Range {
        std::int64_t from, to;  // [from, to)
    };
    std::vector<Write> writes;
    std::vector<Range> kept;

    SkippingFiles()
        : ForwardingFiles(MakeSystemFiles(), [this](std::unique_ptr<OpenFile> real) {
              return std::make_unique<Opened>(*this, std::move(real));
          }) {}

private:
    bool Touches(std::int64_t offset, std::size_t size) const {
        for (const Range& r : kept)
            if (offset < r.to && offset + static_cast<std::int64_t>(size) > r.from) return true;
        return false;
    }

    class Opened : public fake::ForwardingOpenFile {
    public:
        Opened(SkippingFiles& owner, std::unique_ptr<OpenFile> real)
            : ForwardingOpenFile(std::move(real)), owner_(owner) {}
        Outcome WriteAt(std::int64_t offset, const char* data, std::size_t size,
                        std::size_t& written) override {
            owner_.writes.push_back({offset, size});
            if (owner_.Touches(offset, size)) return ForwardingOpenFile::WriteAt(offset, data, size, written);
            written = size;
            return Outcome::Ok();
        }

    private:
        SkippingFiles& owner_;
    };
};

// The bytes [from, to) of path, read back.
std::string BytesOf(const std::string& path, std::int64_t from, std::int64_t to) {
    std::string bytes(static_cast<std::size_t>(to - from), '?');
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "cannot open " + path;
    const ssize_t n = ::pread(fd, bytes.data(), bytes.size(), from);
    ::close(fd);
    if (n < 0) return "cannot read " + path;
    bytes.resize(static_cast<std::size_t>(n));
    return bytes;
}

// Lengths at the signed and unsigned 32-bit limits and past them, as sparse files
// with a byte at each limit. The engine writes the runs of data around the limits
// and at the end, in order, and the bar counts those bytes; the holes between stay
// holes (on a volume that tells no holes, the rest is recorded, not written, so no
// run writes GiBs).
class DestroyLarge : public Destroy, public testing::WithParamInterface<std::int64_t> {};

TEST_P(DestroyLarge, ASparseFileIsOverwrittenToTheLastByte) {
    const std::int64_t length = GetParam();
    constexpr std::int64_t kWindow = std::int64_t{3} << 20;  // a few of the engine's blocks
    TempFolder f;
    const std::string path = f / "gros.iso";
    std::vector<std::int64_t> marks{0, (std::int64_t{1} << 31) - 1, std::int64_t{1} << 31,
                                    (std::int64_t{1} << 32) - 1, std::int64_t{1} << 32, length - 1};
    std::erase_if(marks, [&](std::int64_t at) { return at >= length; });
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, length), 0);
        for (std::int64_t at : marks) ASSERT_EQ(::pwrite(fd, "Z", 1, at), 1) << at;
        ::close(fd);
    }
    auto recording = std::make_unique<SkippingFiles>();
    SkippingFiles& files = *recording;
    for (std::int64_t at : marks)
        files.kept.push_back({std::max<std::int64_t>(0, at - kWindow / 2), std::min(length, at + kWindow / 2)});
    Engine e(std::move(recording), MakeSystemShell());

    e.Destroy(f.path, "gros.iso");
    EXPECT_EQ(e.label.Caption(), e.Done("gros.iso"));

    // In order, never twice, every mark written, up to the last byte.
    std::int64_t next = 0, bytes = 0;
    for (const auto& w : files.writes) {
        ASSERT_GE(w.offset, next) << "a write out of order";
        ASSERT_GT(w.size, 0u);
        next = w.offset + static_cast<std::int64_t>(w.size);
        bytes += static_cast<std::int64_t>(w.size);
    }
    EXPECT_EQ(next, length) << "the writes end at the last byte";
    for (std::int64_t at : marks)
        EXPECT_TRUE(std::any_of(files.writes.begin(), files.writes.end(), [&](const auto& w) {
            return w.offset <= at && at < w.offset + static_cast<std::int64_t>(w.size);
        })) << "the byte at " << at << " was not written";

    // The bar: its maximum is the data's size all along, its value follows and ends there.
    double max = 0, value = 0;
    for (const std::string& line : e.log) {
        if (line.rfind("max ", 0) == 0) {
            max = std::stod(line.substr(4));
            EXPECT_EQ(max, static_cast<double>(bytes)) << line;
        } else if (line.rfind("value ", 0) == 0) {
            value = std::stod(line.substr(6));
            EXPECT_LE(value, max) << line;
        }
    }
    EXPECT_EQ(e.progress.Max(), static_cast<double>(bytes));
    EXPECT_EQ(e.progress.Value(), static_cast<double>(bytes));

    // In the Trash: a1, as long as the file was, spaces around every limit and at the end.
    const auto entries = Trash::Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(Trash::OriginalPath(entries[0]), f / "a1");
    EXPECT_TRUE(Trash::Valid(Trash::Info(entries[0]).value_or("")));
    EXPECT_TRUE(test::GioListShows(entries[0]));
    const std::string a1 = Trash::FilePath(entries[0]);
    struct stat st {};
    ASSERT_EQ(::stat(a1.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, length);
    // Around each limit, spaces where the data was and zeros in the holes left.
    for (const auto& r : files.kept) {
        const std::string around = BytesOf(a1, r.from, r.to);
        ASSERT_EQ(static_cast<std::int64_t>(around.size()), r.to - r.from);
        EXPECT_EQ(around.find_first_not_of(std::string(" \0", 2)), std::string::npos)
            << "[" << r.from << ", " << r.to << ") holds more than spaces and holes";
    }
    for (std::int64_t at : marks) EXPECT_EQ(BytesOf(a1, at, at + 1), " ") << at;
    EXPECT_LE(st.st_blocks * 512, bytes + (std::int64_t{1} << 20)) << "holes were filled";
}

INSTANTIATE_TEST_SUITE_P(Limits, DestroyLarge,
                         testing::Values((std::int64_t{1} << 31) - 1, std::int64_t{1} << 31,
                                         std::int64_t{1} << 32, (std::int64_t{1} << 32) + 4099));

TEST_F(Destroy, OnAnotherVolumeTheFileGoesToThatVolumesOwnTrash) {
    test::Volume v(test::Volume::Kind::Ext4, 16);
    if (!v) GTEST_SKIP() << v.why;
    const std::string folder = v.point + "/docs";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    test::Put(folder + "/rapport.doc", "ailleurs");
    Engine e;

    e.Destroy(folder, "rapport.doc");
    EXPECT_EQ(e.label.Caption(), e.Done("rapport.doc"));
    const std::string trash = v.point + "/.Trash-" + std::to_string(::geteuid());
    // The volume's Trash records the path from the volume's top.
    const auto info = test::Get(trash + "/info/a1.trashinfo");
    ASSERT_TRUE(info) << "no a1 in " << trash;
    EXPECT_TRUE(Trash::Valid(*info));
    EXPECT_NE(info->find("\nPath=docs/a1\n"), std::string::npos) << *info;
    EXPECT_TRUE(test::AllSpaces(trash + "/files/a1", 8));
    EXPECT_FALSE(test::Exists(folder + "/rapport.doc"));
    EXPECT_TRUE(Trash::Entries().empty());
}

// Overwriting needs room where the volume writes beside the old blocks: a disk full
// part-way leaves the file under its temporary name, the message says why.
TEST_F(Destroy, AFullDiskLeavesThePartlyOverwrittenFileUnderItsTemporaryName) {
    test::Volume v(test::Volume::Kind::Btrfs, 256);
    if (!v) GTEST_SKIP() << v.why;
    const std::string path = v.point + "/gros.bin";
    test::Put(path, std::string(std::size_t{16} << 20, 'q'));
    {
        // The volume filled, then room for a few blocks given back.
        const std::string filler = v.point + "/plein";
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        const std::string block(std::size_t{1} << 20, 'f');
        off_t size = 0;
        while (::write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size()))
            size += static_cast<off_t>(block.size());
        ASSERT_EQ(errno, ENOSPC);
        ASSERT_EQ(::fsync(fd), 0);
        ASSERT_EQ(::ftruncate(fd, std::max<off_t>(0, size - (off_t{8} << 20))), 0);
        ASSERT_EQ(::fsync(fd), 0);
        ::close(fd);
        ::sync();
    }
    Engine e;
    e.Destroy(v.point, "gros.bin");
    EXPECT_EQ(e.label.Caption(), text::LeftAs("gros.bin", "a1", Fail(Fault::NoSpace, ENOSPC)));
    EXPECT_FALSE(test::Exists(path));
    EXPECT_TRUE(test::Exists(v.point + "/a1"));
    EXPECT_EQ(e.app.beeps, 1);
}

// Holes hold nothing of the file: a sparse file far bigger than its volume, holding
// a little data, is destroyed without filling them, its length kept.
TEST_F(Destroy, ASparseFileBiggerThanItsVolumeIsDestroyedWithItsHolesLeft) {
    test::Volume v(test::Volume::Kind::Ext4, 16);
    if (!v) GTEST_SKIP() << v.why;
    const std::string path = v.point + "/gros.bin";
    const std::int64_t length = std::int64_t{1} << 30;
    const std::vector<std::int64_t> data{0, 300 << 20, length - 5000};
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, length), 0);
        const std::string run(4096, 'Z');
        for (std::int64_t at : data) ASSERT_EQ(::pwrite(fd, run.data(), run.size(), at), 4096);
        ASSERT_EQ(::fsync(fd), 0);
        ::close(fd);
    }
    Engine e;
    e.Destroy(v.point, "gros.bin");
    EXPECT_EQ(e.label.Caption(), e.Done("gros.bin"));
    const std::string trashed = v.point + "/.Trash-" + std::to_string(::geteuid()) + "/files/a1";
    struct stat st {};
    ASSERT_EQ(::stat(trashed.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, length);
    EXPECT_LE(st.st_blocks * 512, 64 * 1024) << "holes were filled";
    const int fd = ::open(trashed.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // Every run of data is spaces; the holes between are still holes.
    std::int64_t runs = 0;
    for (off_t at = 0; (at = ::lseek(fd, at, SEEK_DATA)) >= 0;) {
        const off_t end = ::lseek(fd, at, SEEK_HOLE);
        ASSERT_GT(end, at);
        std::string bytes(static_cast<std::size_t>(end - at), '?');
        ASSERT_EQ(::pread(fd, bytes.data(), bytes.size(), at), static_cast<ssize_t>(bytes.size()));
        EXPECT_EQ(bytes.find_first_not_of(' '), std::string::npos) << "data at " << at;
        ++runs;
        at = end;
    }
    ::close(fd);
    EXPECT_EQ(runs, static_cast<std::int64_t>(data.size()));
}

// The user's file has other names: its content, shared with them, is emptied too,
// and the message says so.
TEST_F(Destroy, AFileWithOtherNamesIsDestroyedAndTheMessageSaysHowMany) {
    TempFolder f, elsewhere("elsewhere");
    test::Put(f / "rapport.doc", "partage");
    ASSERT_EQ(::link((f / "rapport.doc").c_str(), (f / "copie.doc").c_str()), 0);
    ASSERT_EQ(::link((f / "rapport.doc").c_str(), (elsewhere / "ailleurs.doc").c_str()), 0);
    Engine e;

    e.Destroy(f.path, "rapport.doc");
    EXPECT_EQ(e.label.Caption(), text::SharedNames("rapport.doc", 2));
    EXPECT_EQ(f.Names(), std::vector<std::string>{"copie.doc"});
    EXPECT_TRUE(test::AllSpaces(f / "copie.doc", 7));
    EXPECT_TRUE(test::AllSpaces(elsewhere / "ailleurs.doc", 7));
    EXPECT_TRUE(TrashHoldsOnly(f / "a1", 7));
}

// Between the click and OUI the folder is renamed away and a link to another
// folder, which holds a file of the same name, takes its place.
TEST_F(Destroy, AFolderSwappedForALinkAfterTheClickStillDestroysTheChosenFile) {
    TempFolder box("sandbox");
    ASSERT_EQ(::mkdir((box / "dir").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((box / "victim").c_str(), 0700), 0);
    test::Put(box / "dir/notes.txt", "chosen");
    test::Put(box / "victim/notes.txt", "the victim's notes", 0444);
    const FileId id = test::IdOf(box / "dir/notes.txt");
    Engine e;
    e.Click(box / "dir", "notes.txt");

    ASSERT_EQ(::rename((box / "dir").c_str(), (box / "dir.moved").c_str()), 0);
    ASSERT_EQ(::symlink("victim", (box / "dir").c_str()), 0);
    const test::Tree before = test::Without(test::Snapshot(box.path), id);
    e.m.DestroySelectedFile();

    // The list shows the link's folder now: the words say the file went elsewhere.
    EXPECT_EQ(e.label.Caption(), text::DestroyedElsewhere("notes.txt"));
    EXPECT_TRUE(test::SameTree(before, test::Snapshot(box.path)));
    EXPECT_EQ(test::Get(box / "victim/notes.txt"), "the victim's notes");
    EXPECT_TRUE(TrashHoldsOnly(box / "dir.moved/a1", 6));
}

// The file under the chosen name is another one by OUI: refused, nothing changes.
TEST_F(Destroy, AFileReplacedAfterTheClickIsRefusedWithATrueMessage) {
    TempFolder box("sandbox");
    test::Put(box / "notes.txt", "chosen");
    Engine e;
    e.Click(box.path, "notes.txt");
    ASSERT_EQ(::rename((box / "notes.txt").c_str(), (box / "moved.txt").c_str()), 0);
    test::Put(box / "notes.txt", "a stranger");
    const test::Tree before = test::Snapshot(box.path);

    e.m.DestroySelectedFile();
    EXPECT_EQ(e.label.Caption(), text::NotDestroyed("notes.txt", Fail(Fault::Changed)));
    EXPECT_EQ(e.app.beeps, 1);
    EXPECT_TRUE(test::SameTree(before, test::Snapshot(box.path)));
    EXPECT_TRUE(Trash::Entries().empty());
}

// A volume that no Trash takes: the emptied file is deleted and the user is told.
TEST_F(Destroy, OnTmpfsTheEmptiedFileIsDeletedForGoodAndTheMessageSaysSo) {
    test::Volume v(test::Volume::Kind::Tmpfs, 16);
    std::unique_ptr<TempFolder> shm;
    std::string folder = v.point;
    if (!v) {
        if (!test::IsTmpfs("/dev/shm")) GTEST_SKIP() << v.why << ", and /dev/shm is no tmpfs";
        shm = std::make_unique<TempFolder>("zk", "/dev/shm");
        folder = shm->path;
    }
    test::Put(folder + "/rapport.doc", "en memoire");
    test::Put(folder + "/autre.doc", "reste");
    Engine e;

    e.Destroy(folder, "rapport.doc");
    // The volume of its own is mounted noswap; /dev/shm's pages may be in swap, and
    // then the words say that the old content's place is not known.
    std::ifstream swaps("/proc/swaps");
    const std::string table{std::istreambuf_iterator<char>(swaps), std::istreambuf_iterator<char>()};
    const bool swapOn = shm && (!swaps.is_open() || std::count(table.begin(), table.end(), '\n') > 1);
    EXPECT_EQ(e.label.Caption(), swapOn ? text::Judged("rapport.doc", Verdict{Reach::Unknown, Why::None, "tmpfs"}, true)
                                        : text::DeletedForGood("rapport.doc"));
    EXPECT_EQ(test::Names(folder), std::vector<std::string>{"autre.doc"});
    EXPECT_EQ(test::Get(folder + "/autre.doc"), "reste");
    EXPECT_TRUE(Trash::Entries().empty());
}

// FAT through FUSE knows neither RENAME_NOREPLACE nor hard links: the file is
// destroyed all the same and lands in that volume's Trash.
TEST_F(Destroy, OnAFuseFatVolumeTheFileIsDestroyed) {
    test::Volume v(test::Volume::Kind::FuseFat, 16);
    if (!v) GTEST_SKIP() << v.why;
    const std::string folder = v.point + "/docs";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    test::Put(folder + "/rapport.doc", "sur une cle");
    test::Put(folder + "/autre.doc", "reste");
    Engine e;

    e.Destroy(folder, "rapport.doc");
    EXPECT_EQ(e.label.Caption(), e.Done("rapport.doc"));
    EXPECT_EQ(test::Names(folder), std::vector<std::string>{"autre.doc"});
    EXPECT_EQ(test::Get(folder + "/autre.doc"), "reste");
    const std::string trash = v.point + "/.Trash-" + std::to_string(::geteuid());
    EXPECT_TRUE(test::AllSpaces(trash + "/files/a1", 11));
    const auto info = test::Get(trash + "/info/a1.trashinfo");
    ASSERT_TRUE(info);
    EXPECT_NE(info->find("\nPath=docs/a1\n"), std::string::npos) << *info;
}

}  // namespace
}  // namespace zk
