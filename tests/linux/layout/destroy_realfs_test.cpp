// A file of unique content destroyed through the engine and the real Linux services
// on loop-mounted images, then the raw image searched for that content once
// unmounted: the verdict is "in place" exactly when nothing of it is left, and
// "elsewhere" otherwise, and the label says so.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/messages.h"
#include "engine/module1.h"
#include "engine/verdict.h"
#include "platform/system.h"
#include "tests/fakes/fake_window.h"
#include "tests/fakes/forwarding.h"
#include "tests/linux/layout/images.h"
#include "tests/linux/layout/layout_support.h"

namespace zk::test {
namespace {

// The system's files, with every layout the engine was given kept for the test.
class RecordingFile final : public fake::ForwardingOpenFile {
public:
    // Holds a reference to the list in RecordingFiles, which must therefore outlive each file it
    // opened.
    RecordingFile(std::unique_ptr<OpenFile> real, std::vector<Layout>& seen)
        : ForwardingOpenFile(std::move(real)), seen_(seen) {}
    // A failed query is recorded as an empty layout, so the list has one entry per call and the
    // test can tell the first from the second by position. The engine still gets the original
    // outcome.
    Outcome Where(Layout& layout) override {
        const Outcome o = ForwardingOpenFile::Where(layout);
        seen_.push_back(o ? layout : Layout{});
        return o;
    }

private:
    std::vector<Layout>& seen_;
};

// The wrapping lambda captures `this`, so the object has to stay where it was built. `seen` is
// constructed after the base class that stores the lambda, which is fine because the lambda runs
// only when a file is opened.
class RecordingFiles final : public fake::ForwardingFiles {
public:
    RecordingFiles()
        : ForwardingFiles(MakeSystemFiles(), [this](std::unique_ptr<OpenFile> real) {
              return std::make_unique<RecordingFile>(std::move(real), seen);
          }) {}
    std::vector<Layout> seen;
};


struct Outcomes {
    std::string label;
    std::vector<Layout> layouts;  // before the first write, after the flush
};

// Chooses `name` in `folder` as a click does, then Détruire and OUI.
Outcomes Destroy(const std::string& folder, const std::string& name) {
    fake::Log log;
    fake::FakeApp app{log};
    fake::FakeFileList list{log, folder};
    fake::FakeProgress progress{log};
    fake::FakeLabel label{log, "Label1"};
    RecordingFiles files;
    const std::unique_ptr<Shell> shell = MakeSystemShell();
    Module1 m{EngineWindow{app, list, progress, label}, files, *shell};
    list.selected = m.state.SelectedFileName = name;
    m.Choose(folder, name);
    m.DestroySelectedFile();
    return {label.Caption(), files.seen};
}

// A random marker cannot be on the image by chance. It is 7 + 16 = 23 characters long, which fits
// the buffer with its ending NUL.
std::string Nonce() {
    std::random_device random;
    char text[40];
    std::snprintf(text, sizeof text, "zk-old-%08x%08x", random(), random());
    return text;
}

// The default preparation. Like InSubvolume, it sets `folder` and returns an empty string on
// success or the reason for the failure.
std::string Nothing(const Image& image, std::string& folder) {
    folder = image / "docs";
    return Sh("mkdir '" + folder + "'") == 0 ? "" : "mkdir failed";
}

// btrfs takes snapshots of subvolumes, not of plain folders, so the file must live inside one for
// Snapshot to cover it. In these command strings `/` binds tighter than `+`, so each path is
// joined before the quotes are added.
std::string InSubvolume(const Image& image, std::string& folder) {
    std::string log;
    folder = image / "vol/docs";
    if (Sh("btrfs subvolume create '" + image / "vol" + "' && mkdir '" + folder + "'", &log) != 0)
        return log;
    return "";
}

// A folder whose new files ntfs-3g compresses.
std::string CompressedFolder(const Image& image, std::string& folder) {
    std::string log;
    folder = image / "docs";
    if (Sh("mkdir '" + folder + "' && setfattr -h -v 0x00000800 -n system.ntfs_attrib_be '" + folder + "'",
           &log) != 0)
        return log;
    return "";
}

// A folder whose new files btrfs overwrites in place (chattr +C).
std::string NocowFolder(const Image& image, std::string& folder) {
    std::string log;
    folder = image / "docs";
    if (Sh("mkdir '" + folder + "' && chattr +C '" + folder + "' && lsattr -d '" + folder + "' | grep -q C",
           &log) != 0)
        return log;
    return "";
}

std::string InSubvolumeNocow(const Image& image, std::string& folder) {
    std::string log;
    if (std::string why = InSubvolume(image, folder); !why.empty()) return why;
    return Sh("chattr +C '" + folder + "'", &log) == 0 ? "" : log;
}

// After the file is written.
std::string Snapshot(const Image& image) {
    std::string log;
    return Sh("btrfs subvolume snapshot '" + image / "vol" + "' '" + image / "snap" + "'", &log) ==
                   0
               ? ""
               : log;
}

// `--reflink=always` makes cp fail rather than fall back to an ordinary copy, so success means
// that both files share their blocks. The path is fixed to docs/notes.txt, which fits only the
// cases without a subvolume.
std::string ReflinkCopy(const Image& image) {
    std::string log;
    return Sh("mkdir '" + image / "elsewhere" + "' && cp --reflink=always '" +
                  image / "docs/notes.txt" + "' '" + image / "elsewhere/copy.txt" + "'",
              &log) == 0
               ? ""
               : log;
}

struct DestroyCase {
    const char* name;
    const char* mkfs;
    const char* options;
    std::string (*folder)(const Image&, std::string&);
    std::string (*after)(const Image&);  // once the file is written
    Reach reach;
    const char* type = "";  // mount -t
};

class OnImage : public testing::TestWithParam<DestroyCase> {};

TEST_P(OnImage, SaysInPlaceExactlyWhenTheOldContentIsGone) {
    const DestroyCase& c = GetParam();
    std::string image_why;
    bool image_missing = false;
    const auto image = Image::Make(c.mkfs, c.options, image_why, image_missing, c.type);
    if (!image && image_missing) GTEST_SKIP() << image_why;
    ASSERT_TRUE(image) << image_why;
    std::string folder, why;
    if (std::string(c.type) == "ntfs-3g" && Sh("command -v setfattr") != 0)
        GTEST_SKIP() << "setfattr is not installed (attr)";
    why = c.folder(*image, folder);
    ASSERT_TRUE(why.empty()) << why;

    const std::string marker = Nonce();
    ASSERT_TRUE(WriteSynced(folder + "/notes.txt", UniqueText(marker, 1200 * 1000)));
    if (c.after) {
        why = c.after(*image);
        ASSERT_TRUE(why.empty()) << why;
    }

    const Outcomes run = Destroy(folder, "notes.txt");
    ASSERT_EQ(run.layouts.size(), 2u) << run.label;
    const Verdict verdict = Judge(run.layouts[0], run.layouts[1]);
    EXPECT_FALSE(std::filesystem::exists(folder + "/notes.txt"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/a1")) << "an emptied file left behind";

    ASSERT_TRUE(image->Unmount());
    const bool left = image->Contains(marker);
    EXPECT_EQ(verdict.reach == Reach::InPlace, !left)
        << "verdict " << static_cast<int>(verdict.reach) << " (why " << static_cast<int>(verdict.why)
        << "), old content " << (left ? "still on the image" : "gone") << "\nbefore "
        << Describe(run.layouts[0]) << "\nafter " << Describe(run.layouts[1]);
    EXPECT_EQ(verdict.reach, c.reach);
    if (verdict.reach != Reach::InPlace) {
        EXPECT_TRUE(run.label == text::Judged("notes.txt", verdict, false) ||
                    run.label == text::Judged("notes.txt", verdict, true))
            << run.label;
    } else {
        EXPECT_TRUE(run.label == std::string("notes.txt") + text::kDestroyed ||
                    run.label == text::DeletedForGood("notes.txt"))
            << run.label;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Images, OnImage,
    testing::Values(
        DestroyCase{"ext4", "mkfs.ext4 -q -F", "", Nothing, nullptr, Reach::InPlace},
        DestroyCase{"ext4_data_journal", "mkfs.ext4 -q -F", "data=journal", Nothing, nullptr,
                    Reach::Elsewhere},
        DestroyCase{"xfs", "mkfs.xfs -q -f -m reflink=1", "", Nothing, nullptr, Reach::InPlace},
        DestroyCase{"xfs_reflinked_copy", "mkfs.xfs -q -f -m reflink=1", "", Nothing, ReflinkCopy,
                    Reach::Elsewhere},
        DestroyCase{"btrfs", "mkfs.btrfs -q -f", "", Nothing, nullptr, Reach::Elsewhere},
        DestroyCase{"btrfs_snapshot", "mkfs.btrfs -q -f", "", InSubvolume, Snapshot, Reach::Elsewhere},
        DestroyCase{"btrfs_nocow", "mkfs.btrfs -q -f", "", NocowFolder, nullptr, Reach::InPlace},
        DestroyCase{"btrfs_nocow_snapshot", "mkfs.btrfs -q -f", "", InSubvolumeNocow, Snapshot,
                    Reach::Elsewhere},
        // Through FUSE: no extents told, the kind and the NTFS attributes decide.
        DestroyCase{"ntfs_3g", "mkfs.ntfs -q -F -f", "", Nothing, nullptr, Reach::InPlace, "ntfs-3g"},
        DestroyCase{"ntfs_3g_compressed_folder", "mkfs.ntfs -q -F -f", "", CompressedFolder, nullptr,
                    Reach::Elsewhere, "ntfs-3g"},
        DestroyCase{"exfat_fuse", "mkfs.exfat", "", Nothing, nullptr, Reach::InPlace, "exfat-fuse"},
        DestroyCase{"fusefat", "mkfs.vfat", "", Nothing, nullptr, Reach::InPlace, "fusefat"},
        DestroyCase{"fuse2fs", "mkfs.ext4 -q -F", "", Nothing, nullptr, Reach::InPlace, "fuse.fuse2fs"}),
    [](const testing::TestParamInfo<DestroyCase>& p) { return std::string(p.param.name); });

// Where a file system rewrites a name's entry in place (ntfs-3g, after a blank of
// the same length), or clears it (ext2, FAT), nothing of the old name is left on the
// image: not as bytes, not in UTF-16, not a piece of it.
struct NameCase {
    const char* name;
    const char* mkfs;
    const char* type;
};

class OldName : public testing::TestWithParam<NameCase> {};

std::string Utf16(const std::string& ascii) {
    std::string out;
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

TEST_P(OldName, IsGoneFromTheImage) {
    const NameCase& c = GetParam();
    std::string image_why;
    bool image_missing = false;
    const auto image = Image::Make(c.mkfs, "", image_why, image_missing, c.type);
    if (!image && image_missing) GTEST_SKIP() << image_why;
    ASSERT_TRUE(image) << image_why;
    std::string folder;
    ASSERT_EQ(Nothing(*image, folder), "");
    const std::string nonce = Nonce().substr(7);  // 16 hexadecimal digits
    const std::string name = "rapport-" + nonce + ".doc";
    ASSERT_TRUE(WriteSynced(folder + "/" + name, "contenu"));
    const Outcomes run = Destroy(folder, name);
    EXPECT_EQ(run.layouts.size(), 2u) << run.label;
    EXPECT_FALSE(std::filesystem::exists(folder + "/" + name)) << run.label;
    ASSERT_TRUE(image->Unmount());
    EXPECT_FALSE(image->Contains(name));
    EXPECT_FALSE(image->Contains(Utf16(name)));
    // Long names are cut in entries of 13 (FAT) or 15 (exFAT) characters.
    for (std::size_t at = 0; at + 5 <= nonce.size(); at += 4) {
        EXPECT_FALSE(image->Contains(Utf16(nonce.substr(at, 5)))) << nonce.substr(at, 5);
        EXPECT_FALSE(image->Contains(nonce.substr(at, 5))) << nonce.substr(at, 5);
    }
}

INSTANTIATE_TEST_SUITE_P(InPlaceEntries, OldName,
                         testing::Values(NameCase{"ntfs_3g", "mkfs.ntfs -q -F -f", "ntfs-3g"},
                                         NameCase{"ext2", "mkfs.ext2 -q -F", ""},
                                         NameCase{"fusefat", "mkfs.vfat", "fusefat"}),
                         [](const testing::TestParamInfo<NameCase>& p) { return std::string(p.param.name); });

// What a test mounted or attached beyond its images, undone in reverse order also
// when it fails half-way.
class Undo {
public:
    ~Undo() {
        for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) Sh(*it + " >/dev/null 2>&1");
    }
    void Then(std::string command) { steps_.push_back(std::move(command)); }
    // Runs the last step now, and forgets it.
    bool Now() {
        if (steps_.empty()) return false;
        const std::string command = steps_.back();
        steps_.pop_back();
        for (int i = 0; i < 30; ++i) {
            if (Sh(command) == 0) return true;
            ::usleep(100 * 1000);
        }
        return false;
    }

private:
    std::vector<std::string> steps_;
};

// An overlay of two images: a file of the lower layer is refused before any change
// (no rename, no copy made in the upper layer); a file only in the upper layer is
// judged by that layer's own volume.
TEST(Overlay, RefusesALowerFileAndJudgesAnUpperOneByItsLayer) {
    ZK_IMAGE_OR_SKIP(lower, "mkfs.ext4 -q -F", "");
    ZK_IMAGE_OR_SKIP(upper, "mkfs.ext4 -q -F", "");
    if (Sh("grep -qw overlay /proc/filesystems") != 0) GTEST_SKIP() << "no overlay in this kernel";
    Scratch merged("overlay");
    ASSERT_FALSE(merged.path.empty());
    const std::string old = Nonce(), fresh = Nonce();
    ASSERT_EQ(Sh("mkdir '" + *lower / "docs" + "' '" + *upper / "up" + "' '" + *upper / "work" + "'"), 0);
    ASSERT_TRUE(WriteSynced(*lower / "docs/old.txt", UniqueText(old, 300 * 1000)));
    Undo undo;
    std::string log;
    ASSERT_EQ(Sh("mount -t overlay overlay -o 'lowerdir=" + lower->Point() + ",upperdir=" + *upper / "up" +
                     ",workdir=" + *upper / "work" + "' '" + merged.path + "'",
                 &log),
              0)
        << log;
    undo.Then("umount '" + merged.path + "'");
    const std::string docs = merged / "docs";
    ASSERT_TRUE(WriteSynced(docs + "/new.txt", UniqueText(fresh, 300 * 1000)));

    const Outcomes refused = Destroy(docs, "old.txt");
    EXPECT_EQ(refused.label, text::NotDestroyed("old.txt", Fail(Fault::LowerLayer))) << refused.label;
    EXPECT_TRUE(refused.layouts.empty()) << "the file was opened";
    EXPECT_TRUE(std::filesystem::exists(docs + "/old.txt"));
    EXPECT_FALSE(std::filesystem::exists(docs + "/a1"));
    EXPECT_FALSE(std::filesystem::exists(*upper / "up/docs/old.txt")) << "copied up";

    const Outcomes run = Destroy(docs, "new.txt");
    ASSERT_EQ(run.layouts.size(), 2u) << run.label;
    const Verdict verdict = Judge(run.layouts[0], run.layouts[1]);
    EXPECT_EQ(verdict.reach, Reach::InPlace) << Describe(run.layouts[0]) << "\nthen " << Describe(run.layouts[1]);
    EXPECT_EQ(verdict.kind, "ext4");
    EXPECT_TRUE(run.label == std::string("new.txt") + text::kDestroyed ||
                run.label == text::DeletedForGood("new.txt"))
        << run.label;

    ASSERT_TRUE(undo.Now());
    ASSERT_TRUE(upper->Unmount());
    ASSERT_TRUE(lower->Unmount());
    EXPECT_TRUE(lower->Contains(old)) << "the lower original was touched";
    EXPECT_FALSE(upper->Contains(old)) << "a copy of the lower file was made in the upper layer";
    EXPECT_FALSE(upper->Contains(fresh)) << "the upper file's old content is still on its volume";
}

// An ext4 image on a loop device whose backing file lies on another volume: the
// backing file is judged as a file of its own, where the inner file's blocks lie.
struct LoopCase {
    const char* name;
    const char* mkfs;
    bool nocow;  // chattr +C on the backing file's folder
    Reach reach;
};

class OnLoopDevice : public testing::TestWithParam<LoopCase> {};

TEST_P(OnLoopDevice, JudgesTheBackingFileToo) {
    const LoopCase& c = GetParam();
    ZK_IMAGE_OR_SKIP(outer, c.mkfs, "");
    std::string log;
    const std::string folder = *outer / "images", inner = folder + "/inner.img";
    ASSERT_EQ(Sh("mkdir '" + folder + "'"), 0);
    if (c.nocow) {
        ASSERT_EQ(Sh("chattr +C '" + folder + "'", &log), 0) << log;
    }
    ASSERT_EQ(Sh("truncate -s 64M '" + inner + "' && mkfs.ext4 -q -F '" + inner + "'", &log), 0) << log;
    log.clear();
    ASSERT_EQ(Sh("losetup --find --show '" + inner + "'", &log), 0) << log;
    const std::string device = log.substr(0, log.find('\n'));
    Undo undo;
    undo.Then("losetup -d '" + device + "'");
    Scratch point("inner");
    ASSERT_EQ(Sh("mount '" + device + "' '" + point.path + "' && mkdir '" + point / "docs" + "'", &log), 0) << log;
    undo.Then("umount '" + point.path + "'");

    const std::string marker = Nonce();
    ASSERT_TRUE(WriteSynced(point / "docs/notes.txt", UniqueText(marker, 1200 * 1000)));
    const Outcomes run = Destroy(point / "docs", "notes.txt");
    ASSERT_EQ(run.layouts.size(), 2u) << run.label;
    const Verdict verdict = Judge(run.layouts[0], run.layouts[1]);
    ASSERT_EQ(run.layouts[1].below.size(), 1u) << Describe(run.layouts[1]);

    ASSERT_TRUE(undo.Now());
    ASSERT_TRUE(undo.Now());
    ASSERT_TRUE(outer->Unmount());
    const bool left = outer->Contains(marker);
    EXPECT_EQ(verdict.reach == Reach::InPlace, !left)
        << "old content " << (left ? "still on the outer image" : "gone") << "\nbackings "
        << Describe(run.layouts[0].below[0]) << "\nthen " << Describe(run.layouts[1].below[0]);
    EXPECT_EQ(verdict.reach, c.reach);
    if (verdict.reach != Reach::InPlace) {
        EXPECT_EQ(run.label, text::Judged("notes.txt", verdict, false)) << run.label;
    }
}

INSTANTIATE_TEST_SUITE_P(Backings, OnLoopDevice,
                         testing::Values(LoopCase{"on_btrfs", "mkfs.btrfs -q -f", false, Reach::Elsewhere},
                                         LoopCase{"on_btrfs_nocow", "mkfs.btrfs -q -f", true, Reach::InPlace},
                                         LoopCase{"on_ext4", "mkfs.ext4 -q -F", false, Reach::InPlace}),
                         [](const testing::TestParamInfo<LoopCase>& p) { return std::string(p.param.name); });

// A device-mapper snapshot of the volume: the overwrite makes the old chunks go to
// the snapshot's store; the verdict may not be "in place".
TEST(DeviceMapper, ASnapshotOfTheVolumeIsNotInPlace) {
    const std::string missing = MissingForImages("dmsetup");
    if (!missing.empty()) GTEST_SKIP() << missing;
    std::string log;
    if (Sh("dmsetup version", &log) != 0 || log.find("Driver version") == std::string::npos)
        GTEST_SKIP() << "no device-mapper in this kernel: " << log;
    Scratch scratch("dm");
    ASSERT_FALSE(scratch.path.empty());
    const std::string base = scratch / "base.img", store = scratch / "cow.img";
    log.clear();
    ASSERT_EQ(Sh("truncate -s 128M '" + base + "' '" + store + "' && mkfs.ext4 -q -F '" + base + "'", &log), 0)
        << log;
    Undo undo;
    std::string a, b;
    ASSERT_EQ(Sh("losetup --find --show '" + base + "'", &a), 0) << a;
    a = a.substr(0, a.find('\n'));
    undo.Then("losetup -d '" + a + "'");
    ASSERT_EQ(Sh("losetup --find --show '" + store + "'", &b), 0) << b;
    b = b.substr(0, b.find('\n'));
    undo.Then("losetup -d '" + b + "'");
    const std::string tag = "zk-" + std::to_string(::getpid());
    const std::string sectors = "$(blockdev --getsz '" + a + "')";
    log.clear();
    ASSERT_EQ(Sh("dmsetup create " + tag + "-origin --table \"0 " + sectors + " snapshot-origin " + a + "\"", &log), 0)
        << log;
    undo.Then("dmsetup remove " + tag + "-origin");
    ASSERT_EQ(Sh("dmsetup create " + tag + "-snap --table \"0 " + sectors + " snapshot " + a + " " + b + " P 8\"", &log),
              0)
        << log;
    undo.Then("dmsetup remove " + tag + "-snap");
    Scratch point("dm-mnt");
    ASSERT_EQ(Sh("udevadm settle 2>/dev/null; mount /dev/mapper/" + tag + "-origin '" + point.path + "'", &log), 0)
        << log;
    undo.Then("umount '" + point.path + "'");
    ASSERT_EQ(Sh("mkdir '" + point / "docs" + "'"), 0);

    const std::string marker = Nonce();
    ASSERT_TRUE(WriteSynced(point / "docs/notes.txt", UniqueText(marker, 600 * 1000)));
    // The snapshot is taken with the file in it.
    ASSERT_EQ(Sh("dmsetup message " + tag + "-snap 0 noop 2>/dev/null; sync"), 0);
    const Outcomes run = Destroy(point / "docs", "notes.txt");
    ASSERT_EQ(run.layouts.size(), 2u) << run.label;
    const Verdict verdict = Judge(run.layouts[0], run.layouts[1]);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(undo.Now());
    std::string found;
    const bool left = Sh("grep -c -a -F '" + marker + "' '" + base + "' '" + store + "'", &found) == 0;
    EXPECT_TRUE(left) << "the snapshot's store kept nothing: " << found;
    EXPECT_NE(verdict.reach, Reach::InPlace) << Describe(run.layouts[1]);
}

}  // namespace
}  // namespace zk::test

// A home of its own, so that no Trash outside the test is touched.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Lives until main returns, so the folder is removed only after RUN_ALL_TESTS has produced its
    // result.
    zk::test::Scratch home("home");
    if (home.path.empty()) return 2;
    ::setenv("HOME", home.path.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home.path + "/.local/share").c_str(), 1);
    return RUN_ALL_TESTS();
}
