// ReadLayout on real file systems in loop-mounted images, as root: what each one
// reports, its kind and options, extents shared with a copy or a snapshot, and where
// an overwrite in place leaves the data.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "platform/linux/layout_linux.h"
#include "tests/linux/layout/images.h"
#include "tests/linux/layout/layout_support.h"

namespace zk::test {
namespace {

// 1228800 bytes, or 300 blocks of 4 KiB: too much for btrfs to store inline in its metadata, and
// more than the 1 MiB that OverwriteSynced writes at a time.
constexpr std::size_t kFileSize = 1200 * 1024;

// One way to make and mount a file system, with what ReadLayout must report on it. `name` labels
// the test and may differ from `kind`: ext4_data_journal is still of kind "ext4".
struct FsCase {
    const char* name;
    const char* mkfs;
    const char* options;  // mount -o
    const char* kind;
    bool dataJournal;
};

const FsCase kExt4{"ext4", "mkfs.ext4 -q -F", "", "ext4", false};
const FsCase kExt4Journal{"ext4_data_journal", "mkfs.ext4 -q -F", "data=journal", "ext4", true};
// reflink=1 is asked for outright because the Xfs test below relies on cp --reflink=always.
const FsCase kXfs{"xfs", "mkfs.xfs -q -f -m reflink=1", "", "xfs", false};
const FsCase kBtrfs{"btrfs", "mkfs.btrfs -q -f", "", "btrfs", false};

std::string CaseName(const testing::TestParamInfo<FsCase>& info) { return info.param.name; }

class EachFileSystem : public testing::TestWithParam<FsCase> {};

TEST_P(EachFileSystem, TellsItsKindAndJournalMode) {
    const FsCase& c = GetParam();
    // The macro expands to several statements that declare image and two helper variables, and it
    // may return from the test, so it must stand by itself in the test body, not as the branch of
    // an if.
    ZK_IMAGE_OR_SKIP(image, c.mkfs, c.options);
    const std::string path = *image / "file";
    ASSERT_TRUE(WriteSynced(path, UniqueText("kind", kFileSize)));
    Layout layout;
    ASSERT_TRUE(LayoutOf(path, layout));
    EXPECT_TRUE(layout.known) << Describe(layout);
    EXPECT_EQ(layout.kind, c.kind);
    EXPECT_EQ(layout.dataJournal, c.dataJournal);
    EXPECT_FALSE(layout.encoded);
    ASSERT_FALSE(layout.extents.empty()) << Describe(layout);
    // The end of the extent before: each must start exactly there, beginning at 0, which proves
    // that the whole file is mapped without a hole.
    std::uint64_t covered = 0;
    for (const Extent& e : layout.extents) {
        EXPECT_EQ(e.logical, covered) << "a hole or an overlap: " << Describe(layout);
        // No flag at all: freshly written plain data is neither shared, encoded nor unwritten.
        EXPECT_EQ(e.flags, 0u) << Describe(layout);
        covered = e.logical + e.length;
    }
    // The map may end past the file's size, since space is given out in whole blocks.
    EXPECT_GE(covered, kFileSize);
}

TEST_P(EachFileSystem, ReadsTenThousandExtentsWholeAndInOrder) {
    const FsCase& c = GetParam();
    ZK_IMAGE_OR_SKIP(image, c.mkfs, c.options);
    const std::string path = *image / "sparse";
    ASSERT_TRUE(WriteEveryOtherBlock(path, kManyBlocks));
    Layout layout;
    ASSERT_TRUE(LayoutOf(path, layout));
    // A layout that is not known fails here instead of skipping, as EveryOtherBlock rejects it.
    EXPECT_TRUE(EveryOtherBlock(layout, kManyBlocks));
}

INSTANTIATE_TEST_SUITE_P(Images, EachFileSystem,
                         testing::Values(kExt4, kExt4Journal, kXfs, kBtrfs,
                                         FsCase{"ext3", "mkfs.ext3 -q -F", "", "ext3", false},
                                         FsCase{"ext2", "mkfs.ext2 -q -F", "", "ext2", false}),
                         CaseName);

// Where the file system overwrites in place, the data stays where it was.
class InPlace : public testing::TestWithParam<FsCase> {};

TEST_P(InPlace, KeepsTheExtentsAcrossAnOverwrite) {
    const FsCase& c = GetParam();
    ZK_IMAGE_OR_SKIP(image, c.mkfs, c.options);
    const std::string path = *image / "file";
    ASSERT_TRUE(WriteSynced(path, UniqueText("stay", kFileSize)));
    Layout before, after;
    ASSERT_TRUE(LayoutOf(path, before));
    ASSERT_TRUE(OverwriteSynced(path));
    ASSERT_TRUE(LayoutOf(path, after));
    // Two layouts that are both unknown or empty could compare equal below and prove nothing.
    ASSERT_TRUE(before.known && !before.extents.empty()) << Describe(before);
    EXPECT_EQ(after.extents, before.extents) << Describe(before) << "\nthen " << Describe(after);
}

// With data=journal the new bytes pass through the journal first but end up in the file's own
// blocks, so the same rule holds. btrfs is left to the test that follows.
INSTANTIATE_TEST_SUITE_P(Images, InPlace, testing::Values(kExt4, kExt4Journal, kXfs), CaseName);

// Copy on write: the overwrite lands in new blocks and the file's map says so.
TEST(Btrfs, AnOverwriteMovesTheData) {
    ZK_IMAGE_OR_SKIP(image, kBtrfs.mkfs, "");
    const std::string path = *image / "file";
    ASSERT_TRUE(WriteSynced(path, UniqueText("move", kFileSize)));
    Layout before, after;
    ASSERT_TRUE(LayoutOf(path, before));
    ASSERT_TRUE(OverwriteSynced(path));
    ASSERT_TRUE(LayoutOf(path, after));
    ASSERT_TRUE(before.known && after.known);
    // Compares every old extent with every new one as half-open ranges on the device, which
    // overlap when each starts before the other ends. Old [100, 200) against new [200, 300) is
    // fine; against [150, 250) it fails.
    for (const Extent& old : before.extents)
        for (const Extent& now : after.extents)
            EXPECT_FALSE(old.physical < now.physical + now.length &&
                         now.physical < old.physical + old.length)
                << "an old place written again: " << Describe(before) << "\nthen "
                << Describe(after);
}

TEST(Btrfs, SnapshotSharesEveryExtent) {
    ZK_IMAGE_OR_SKIP(image, kBtrfs.mkfs, "");
    ASSERT_EQ(Sh("btrfs subvolume create '" + *image / "vol" + "' && mkdir '" +
                 *image / "vol/dir" + "'"),
              0);
    const std::string path = *image / "vol/dir/file";
    ASSERT_TRUE(WriteSynced(path, UniqueText("snap", kFileSize)));
    Layout alone, snapped;
    // Taken before the snapshot, to show that sharing comes from the snapshot and was not there
    // already.
    ASSERT_TRUE(LayoutOf(path, alone));
    std::string log;
    ASSERT_EQ(Sh("btrfs subvolume snapshot '" + *image / "vol" + "' '" + *image / "snap" + "'",
                 &log),
              0)
        << log;
    // The same untouched file is read again: the snapshot refers to its extents without copying
    // them, which must now show as Shared.
    ASSERT_TRUE(LayoutOf(path, snapped));
    // The subvolume's own device number is in no mount line: the kind still shows.
    struct stat sub, top;
    ASSERT_EQ(::stat(path.c_str(), &sub), 0);
    ASSERT_EQ(::stat(image->Point().c_str(), &top), 0);
    // Confirms the premise: the subvolume has a device number of its own, so the kind cannot come
    // from a mount line with that number.
    EXPECT_NE(sub.st_dev, top.st_dev);
    EXPECT_EQ(snapped.kind, "btrfs");

    ASSERT_TRUE(alone.known && !alone.extents.empty()) << Describe(alone);
    for (const Extent& e : alone.extents) EXPECT_FALSE(e.flags & Extent::Shared) << Describe(alone);
    // Together with the check that alone has extents, this keeps the loop below from passing on an
    // empty list.
    ASSERT_EQ(snapped.extents.size(), alone.extents.size()) << Describe(snapped);
    for (const Extent& e : snapped.extents)
        EXPECT_TRUE(e.flags & Extent::Shared) << Describe(snapped);
}

TEST(Btrfs, CompressedExtentsAreEncoded) {
    // compress-force makes btrfs try to compress without first judging whether the data is worth
    // it.
    ZK_IMAGE_OR_SKIP(image, kBtrfs.mkfs, "compress-force=zstd");
    const std::string path = *image / "file";
    ASSERT_TRUE(WriteSynced(path, UniqueText("zstd", kFileSize)));
    Layout layout;
    ASSERT_TRUE(LayoutOf(path, layout));
    ASSERT_TRUE(layout.known && !layout.extents.empty()) << Describe(layout);
    for (const Extent& e : layout.extents) EXPECT_TRUE(e.flags & Extent::Encoded) << Describe(layout);
}

TEST(Xfs, ReflinkedCopyInAnotherFolderSharesEveryExtent) {
    ZK_IMAGE_OR_SKIP(image, kXfs.mkfs, "");
    ASSERT_EQ(Sh("mkdir '" + *image / "a" + "' '" + *image / "b" + "'"), 0);
    const std::string path = *image / "a/file";
    ASSERT_TRUE(WriteSynced(path, UniqueText("link", kFileSize)));
    Layout alone, copied;
    ASSERT_TRUE(LayoutOf(path, alone));
    std::string log;
    // "always" makes cp fail where it cannot share blocks; falling back to a plain copy would
    // leave nothing shared to find.
    ASSERT_EQ(Sh("cp --reflink=always '" + path + "' '" + *image / "b/copy" + "'", &log), 0) << log;
    // This is the original's layout again, not the copy's: sharing must show on the file that was
    // not touched.
    ASSERT_TRUE(LayoutOf(path, copied));
    ASSERT_TRUE(alone.known && !alone.extents.empty()) << Describe(alone);
    for (const Extent& e : alone.extents) EXPECT_FALSE(e.flags & Extent::Shared) << Describe(alone);
    ASSERT_FALSE(copied.extents.empty());
    for (const Extent& e : copied.extents) {
        EXPECT_TRUE(e.flags & Extent::Shared) << Describe(copied);
        // Still the same blocks: only the sharing changed.
    }
    // The number of extents is not required to match, so the loop stops at the shorter list.
    for (std::size_t i = 0; i < std::min(alone.extents.size(), copied.extents.size()); ++i)
        EXPECT_EQ(copied.extents[i].physical, alone.extents[i].physical);
}

// One file in data journal mode on a file system that is not.
TEST(Ext4, JournalledFileIsDataJournal) {
    ZK_IMAGE_OR_SKIP(image, kExt4.mkfs, "");
    const std::string plain = *image / "plain", journalled = *image / "journalled";
    ASSERT_TRUE(WriteSynced(plain, "plain"));
    ASSERT_TRUE(WriteSynced(journalled, "journalled"));
    std::string log;
    // Sets the attribute on this one file while the mount keeps its default mode, so ReadLayout
    // must look at the file as well as at the mount options.
    if (Sh("chattr +j '" + journalled + "'", &log) != 0)
        GTEST_SKIP() << "chattr cannot set data journalling: " << log;
    Layout a, b;
    ASSERT_TRUE(LayoutOf(plain, a));
    ASSERT_TRUE(LayoutOf(journalled, b));
    // The untouched neighbour shows that the answer is given per file and not for the whole mount.
    EXPECT_FALSE(a.dataJournal);
    EXPECT_TRUE(b.dataJournal);
}

}  // namespace
}  // namespace zk::test
