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
    RecordingFile(std::unique_ptr<OpenFile> real, std::vector<Layout>& seen)
        : ForwardingOpenFile(std::move(real)), seen_(seen) {}
    Outcome Where(Layout& layout) override {
        const Outcome o = ForwardingOpenFile::Where(layout);
        seen_.push_back(o ? layout : Layout{});
        return o;
    }

private:
    std::vector<Layout>& seen_;
};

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
    fake::UnwrappingShell shell(MakeSystemShell());
    Module1 m{EngineWindow{app, list, progress, label}, files, shell};
    list.selected = m.state.SelectedFileName = name;
    m.Choose(folder, name);
    m.DestroySelectedFile();
    return {label.Caption(), files.seen};
}

std::string Nonce() {
    std::random_device random;
    char text[40];
    std::snprintf(text, sizeof text, "zk-old-%08x%08x", random(), random());
    return text;
}

std::string Nothing(const Image& image, std::string& folder) {
    folder = image / "docs";
    return Sh("mkdir '" + folder + "'") == 0 ? "" : "mkdir failed";
}

std::string InSubvolume(const Image& image, std::string& folder) {
    std::string log;
    folder = image / "vol/docs";
    if (Sh("btrfs subvolume create '" + image / "vol" + "' && mkdir '" + folder + "'", &log) != 0)
        return log;
    return "";
}

// After the file is written.
std::string Snapshot(const Image& image) {
    std::string log;
    return Sh("btrfs subvolume snapshot '" + image / "vol" + "' '" + image / "snap" + "'", &log) ==
                   0
               ? ""
               : log;
}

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
    bool subvolume;
    std::string (*after)(const Image&);  // once the file is written
    Reach reach;
};

class OnImage : public testing::TestWithParam<DestroyCase> {};

TEST_P(OnImage, SaysInPlaceExactlyWhenTheOldContentIsGone) {
    const DestroyCase& c = GetParam();
    ZK_IMAGE_OR_SKIP(image, c.mkfs, c.options);
    std::string folder, why;
    why = c.subvolume ? InSubvolume(*image, folder) : Nothing(*image, folder);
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
    if (left) {
        EXPECT_EQ(verdict.reach, Reach::Elsewhere);
    }
    EXPECT_EQ(verdict.reach, c.reach);
    if (verdict.reach == Reach::Elsewhere) {
        EXPECT_EQ(run.label, text::Elsewhere("notes.txt", verdict));
    } else {
        EXPECT_TRUE(run.label == std::string("notes.txt") + text::kDestroyed ||
                    run.label == text::DeletedForGood("notes.txt"))
            << run.label;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Images, OnImage,
    testing::Values(
        DestroyCase{"ext4", "mkfs.ext4 -q -F", "", false, nullptr, Reach::InPlace},
        DestroyCase{"ext4_data_journal", "mkfs.ext4 -q -F", "data=journal", false, nullptr,
                    Reach::Elsewhere},
        DestroyCase{"xfs", "mkfs.xfs -q -f -m reflink=1", "", false, nullptr, Reach::InPlace},
        DestroyCase{"xfs_reflinked_copy", "mkfs.xfs -q -f -m reflink=1", "", false, ReflinkCopy,
                    Reach::Elsewhere},
        DestroyCase{"btrfs", "mkfs.btrfs -q -f", "", false, nullptr, Reach::Elsewhere},
        DestroyCase{"btrfs_snapshot", "mkfs.btrfs -q -f", "", true, Snapshot, Reach::Elsewhere}),
    [](const testing::TestParamInfo<DestroyCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace zk::test

// A home of its own, so that no Trash outside the test is touched.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    zk::test::Scratch home("home");
    if (home.path.empty()) return 2;
    ::setenv("HOME", home.path.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home.path + "/.local/share").c_str(), 1);
    return RUN_ALL_TESTS();
}
