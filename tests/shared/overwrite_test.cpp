// The overwrite over an in-memory file: the bar against the bytes the device holds,
// the written bytes waiting for the disk at most a window, and only the file's runs
// of data written, again when another program writes into a hole.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/messages.h"
#include "engine/module1.h"
#include "engine/overwrite.h"
#include "tests/fakes/fake_files.h"
#include "tests/fakes/fake_window.h"

namespace zk {
namespace {

using fake::Log;

constexpr std::int64_t kBlock = static_cast<std::int64_t>(Overwrite::kBlock);
constexpr std::int64_t kWindow = Overwrite::kWindow;
const std::string kDoc = "C:\\Docs\\image.vhd";
const std::string kA1 = "C:\\Docs\\a1";

// A bar that notes, at each value it is given, what the device held then.
class WatchedBar : public fake::FakeProgress {
public:
    struct Seen {
        double value;
        std::int64_t reached, written;
    };
    WatchedBar(Log& log, const fake::FakeFiles& files) : FakeProgress(log), files_(files) {}
    void SetValue(double v) override {
        FakeProgress::SetValue(v);
        seen.push_back({v, files_.reached, files_.written});
    }
    std::vector<Seen> seen;

private:
    const fake::FakeFiles& files_;
};

struct Rig {
    Log log;
    fake::FakeApp app{log};
    fake::FakeFileList file{log, "C:\\Docs"};
    fake::FakeFiles files;
    WatchedBar bar{log, files};
    fake::FakeLabel label{log, "Label1"};
    fake::FakeShell shell;
    Module1 m{EngineWindow{app, file, bar, label}, files, shell};

    std::map<std::string, fake::Node> taken;  // what the shell took away, by path

    Rig() {
        files.shared = &log;
        shell.take = [this](const std::string& path) {
            taken[path] = files.nodes.at(path);
            files.nodes.erase(path);
        };
    }
    void Destroy() {
        file.selected = m.state.SelectedFileName = "image.vhd";
        m.Choose(file.path, "image.vhd");
        m.DestroySelectedFile();
    }
    int Count(const std::string& prefix) const {
        return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& l) {
            return l.rfind(prefix, 0) == 0;
        }));
    }
};

// Paced where the system starts a write-out of part of a file (Linux): the bar
// never shows a byte the device does not hold, and no more than a window and a
// block waits for it.
TEST(Pace, TheBarFollowsTheDeviceAndAWindowAtMostWaits) {
    Rig r;
    const std::int64_t size = 2 * kWindow + 5 * kBlock + 123;
    r.files.Add(kDoc, std::string(static_cast<std::size_t>(size), 'q'));
    r.Destroy();

    EXPECT_EQ(r.label.Caption(), "image.vhd a été détruit");
    ASSERT_FALSE(r.bar.seen.empty());
    bool movedBeforeTheEnd = false;
    for (const auto& s : r.bar.seen) {
        EXPECT_LE(s.value, static_cast<double>(s.reached)) << "the bar ran ahead of the device";
        EXPECT_LE(s.written - s.reached, kWindow + kBlock) << "more than a window waits";
        movedBeforeTheEnd = movedBeforeTheEnd || (s.value > 0 && s.value < static_cast<double>(size));
    }
    EXPECT_TRUE(movedBeforeTheEnd) << "the bar stood still until the end";
    EXPECT_EQ(r.bar.Value(), static_cast<double>(size));
    EXPECT_EQ(r.bar.Max(), static_cast<double>(size));
    EXPECT_EQ(r.files.reached, size);
    EXPECT_EQ(r.Count("flush"), 1);  // the run's own, at its end
    const std::int64_t blocks = (size + kBlock - 1) / kBlock;
    EXPECT_EQ(r.Count("writeout "), blocks);
    // The last window too is waited for a block at a time, the bar moving, before
    // the flush: the flush alone would hold the window still for all of it.
    EXPECT_EQ(r.Count("await "), blocks);
    const auto flush = std::find(r.log.begin(), r.log.end(), "flush");
    const auto full = std::find(r.log.begin(), r.log.end(), "value " + std::to_string(size));
    EXPECT_LT(full - r.log.begin(), flush - r.log.begin()) << "the bar was full only after the flush";
    std::vector<double> last;
    for (const auto& s : r.bar.seen)
        if (s.written == size) last.push_back(s.value);
    EXPECT_GE(last.size(), static_cast<std::size_t>(kWindow / kBlock)) << "the last window in one step";
}

// Where the system cannot (Windows), a flush every flush window: a file below it
// shows nothing on the bar until the run's own flush.
TEST(Pace, WithoutAWriteOutTheBarWaitsForTheFlush) {
    Rig r;
    const std::int64_t size = 3 * kBlock + 7;
    r.files.Add(kDoc, std::string(static_cast<std::size_t>(size), 'q'));
    r.files.paced = false;
    r.Destroy();

    EXPECT_EQ(r.label.Caption(), "image.vhd a été détruit");
    for (const auto& s : r.bar.seen) EXPECT_LE(s.value, static_cast<double>(s.reached));
    EXPECT_EQ(r.bar.Value(), static_cast<double>(size));
    EXPECT_EQ(r.Count("flush"), 1);
    EXPECT_EQ(r.Count("writeout "), 1);  // asked once, refused
    EXPECT_EQ(r.Count("await "), 0);
}

// The same with small windows, over a file of many of them: each flush window
// flushed once, and what the device holds follows.
TEST(Pace, WithoutAWriteOutAFlushEveryFlushWindow) {
    fake::FakeFiles files;
    files.paced = false;
    files.Add(kA1, std::string(std::size_t{100}, 'q'));
    fake::FakeOpenFile file(files, kA1);
    WriteBehind behind(file, 10, 40);
    for (std::int64_t at = 0; at < 100; at += 10) {
        std::size_t written = 0;
        ASSERT_TRUE(file.WriteAt(at, "          ", 10, written));
        ASSERT_TRUE(behind.Written({at, at + 10}));
        EXPECT_LE(behind.Reached(), files.reached);
        EXPECT_LT(files.written - behind.Reached(), 40);
        EXPECT_EQ(behind.Reached(), (at + 10) / 40 * 40);
    }
    EXPECT_EQ(std::count(files.log.begin(), files.log.end(), "flush"), 2);
}

// A device behind a cache, where only a flush says the bytes are on it: a write goes
// into the cache, which the device empties meanwhile at its own rate; a flush waits
// for what is left. Time is the test's own clock.
class CachedDevice final : public OpenFile, public Clock {
public:
    CachedDevice(double deviceRate, double cacheRate) : device_(deviceRate), cache_(cacheRate) {}
    double Seconds() const override { return now_; }
    void Wrote(std::int64_t n) {
        const double took = static_cast<double>(n) / cache_;
        now_ += took;
        backlog_ = std::max(0.0, backlog_ + static_cast<double>(n) - device_ * took);
    }
    Outcome Flush() override {
        now_ += backlog_ / device_;
        backlog_ = 0;
        return Outcome::Ok();
    }
    Outcome StartWriteOut(std::int64_t, std::int64_t, bool& started) override {
        started = false;
        return Outcome::Ok();
    }
    Outcome Length(std::int64_t&) override { return Fail(Fault::Other); }
    Outcome WriteAt(std::int64_t, const char*, std::size_t, std::size_t&) override { return Fail(Fault::Other); }
    Outcome NextData(std::int64_t, std::int64_t, std::int64_t&, std::int64_t&) override { return Fail(Fault::Other); }
    Outcome AwaitWriteOut(std::int64_t, std::int64_t) override { return Fail(Fault::Other); }
    Outcome Where(Layout&) override { return Fail(Fault::Other); }
    Outcome Close() override { return Outcome::Ok(); }

private:
    double device_, cache_, now_ = 0, backlog_ = 0;
};

struct DeviceCase {
    const char* what;
    double rate;  // bytes a second
    bool fullWindow;
};

class FlushPace : public testing::TestWithParam<DeviceCase> {};

// Without a write-out (Windows), each flush waits for about half a second of the
// device's writing, never for a whole largest window: a slow stick is not held still
// for seconds; a fast disk gets the largest window, and few flushes.
TEST_P(FlushPace, EachFlushWaitsAboutHalfASecond) {
    const DeviceCase& c = GetParam();
    CachedDevice device(c.rate, 2e9);
    WriteBehind behind(device, kWindow, Overwrite::kFlushWindow, device);
    double longest = 0;
    std::int64_t largest = 0;
    for (std::int64_t at = 0; at < (std::int64_t{2} << 30); at += kBlock) {
        device.Wrote(kBlock);
        const std::int64_t window = behind.FlushWindow();
        const double before = device.Seconds();
        ASSERT_TRUE(behind.Written({at, at + kBlock}));
        longest = std::max(longest, device.Seconds() - before);
        largest = std::max(largest, window);
        EXPECT_GE(behind.FlushWindow(), WriteBehind::kLeastFlush) << c.what;
        EXPECT_LE(behind.FlushWindow(), Overwrite::kFlushWindow) << c.what;
    }
    EXPECT_LE(longest, 2 * WriteBehind::kFlushSeconds) << c.what << ": the longest flush";
    EXPECT_EQ(largest == Overwrite::kFlushWindow, c.fullWindow) << c.what << ": largest window " << largest;
}

INSTANTIATE_TEST_SUITE_P(Devices, FlushPace,
                         testing::Values(DeviceCase{"a slow stick", 8e6, false},
                                         DeviceCase{"a hard disk", 120e6, false},
                                         DeviceCase{"a fast disk", 3e9, true}),
                         [](const testing::TestParamInfo<DeviceCase>& i) {
                             std::string n = i.param.what;
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

// The device fails while the blocks are on their way: the run stops there and the
// file stays under its temporary name, never called destroyed.
TEST(Pace, AFailedWriteOutStopsTheRun) {
    for (const char* step : {"writeout", "await"}) {
        Rig r;
        const std::int64_t size = kWindow + 2 * kBlock;
        r.files.Add(kDoc, std::string(static_cast<std::size_t>(size), 'q'));
        r.files.faults[step] = Fail(Fault::Io, 5);
        r.Destroy();
        EXPECT_EQ(r.label.Caption(), text::LeftAs("image.vhd", "a1", Fail(Fault::Io, 5))) << step;
        EXPECT_TRUE(r.files.Has(kA1)) << step;
        EXPECT_EQ(r.files.openFiles, 0) << step;
    }
}

using Holes = std::vector<std::pair<std::int64_t, std::int64_t>>;

// Bytes [a, b) of `bytes` set to c.
void Set(std::string& bytes, std::int64_t a, std::int64_t b, char c) {
    bytes.replace(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a), static_cast<std::size_t>(b - a), c);
}

// A file of `size` bytes of 'q' but for its holes, which read as zeros.
std::string WithHoles(std::int64_t size, const Holes& holes) {
    std::string bytes(static_cast<std::size_t>(size), 'q');
    for (auto [a, b] : holes) Set(bytes, a, b, '\0');
    return bytes;
}

std::int64_t DataBytes(std::int64_t size, const Holes& holes) {
    for (auto [a, b] : holes) size -= b - a;
    return size;
}

struct RangesCase {
    const char* what;
    std::int64_t size;
    Holes holes;
};

class Ranges : public testing::TestWithParam<RangesCase> {};

// Spaces over every run of data, holes left as holes, the length kept; the bar
// counts the data bytes.
TEST_P(Ranges, OnlyTheDataIsOverwritten) {
    const RangesCase& c = GetParam();
    Rig r;
    r.files.Add(kDoc, WithHoles(c.size, c.holes));
    r.files.nodes[kDoc].holes = c.holes;
    r.Destroy();

    EXPECT_EQ(r.label.Caption(), "image.vhd a été détruit");
    const fake::Node& n = r.taken.at(kA1);
    EXPECT_EQ(n.holes, c.holes);
    std::string expected(static_cast<std::size_t>(c.size), ' ');
    for (auto [a, b] : c.holes) Set(expected, a, b, '\0');
    EXPECT_EQ(n.bytes, expected);
    EXPECT_EQ(r.files.written, DataBytes(c.size, c.holes));
    if (r.files.written > 0) {
        EXPECT_EQ(r.bar.Max(), static_cast<double>(r.files.written));
        EXPECT_EQ(r.bar.Value(), static_cast<double>(r.files.written));
    } else {
        EXPECT_TRUE(r.bar.seen.empty()) << "a file without data moved the bar";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, Ranges,
    testing::Values(RangesCase{"no_holes", 3 * kBlock + 5, {}},
                    RangesCase{"holes_between_and_at_the_end",
                               6 * kBlock,
                               {{4096, 2 * kBlock}, {3 * kBlock + 512, 4 * kBlock}, {5 * kBlock, 6 * kBlock}}},
                    RangesCase{"a_hole_at_the_start", 2 * kBlock + 9, {{0, kBlock + 1}}},
                    RangesCase{"only_holes", 40 * kBlock, {{0, 40 * kBlock}}}),
    [](const auto& i) { return std::string(i.param.what); });

// Another program writes into holes while the file is overwritten: what it wrote is
// overwritten in a later pass; one that never stops leaves the file as a1, said so.
struct ChangingCase {
    const char* what;
    int blocks;          // of data in every other one, or in the first alone
    bool everyOther;
    int writesThatFill;  // write calls after which another hole gets data
    bool destroyed;
};

class Changing : public testing::TestWithParam<ChangingCase> {};

TEST_P(Changing, DataWrittenIntoAHoleMeanwhileIsOverwrittenToo) {
    const ChangingCase& c = GetParam();
    Rig r;
    Holes holes;
    for (int i = 1; i < c.blocks; i += c.everyOther ? 2 : 1) holes.push_back({i * kBlock, (i + 1) * kBlock});
    r.files.Add(kDoc, WithHoles(c.blocks * kBlock, holes));
    r.files.nodes[kDoc].holes = holes;
    r.files.afterWrite = [&](fake::Node& n, int call) {
        if (call >= c.writesThatFill || n.holes.empty()) return;
        const auto [a, b] = n.holes.back();  // ahead of the pass's walk, or behind it
        Set(n.bytes, a, b, 'w');
        n.Fill(a, b);
    };
    r.Destroy();

    // Taken by the shell when destroyed, else left under its temporary name.
    const fake::Node& n = c.destroyed ? r.taken.at(kA1) : r.files.nodes.at(kA1);
    if (c.destroyed) {
        EXPECT_EQ(r.label.Caption(), "image.vhd a été détruit");
        std::string expected(n.bytes.size(), ' ');
        for (auto [a, b] : n.holes) Set(expected, a, b, '\0');
        EXPECT_EQ(n.bytes, expected);
    } else {
        // One block filled per pass, each pass writing the one filled before.
        EXPECT_EQ(r.label.Caption(), text::StillGrowing("image.vhd", "a1"));
        EXPECT_EQ(r.Count("write "), Module1::kPasses);
        EXPECT_NE(n.bytes.find('w'), std::string::npos);
    }
    EXPECT_EQ(n.bytes.size(), static_cast<std::size_t>(c.blocks * kBlock));
}

INSTANTIATE_TEST_SUITE_P(Files, Changing,
                         testing::Values(ChangingCase{"one_hole_filled", 24, true, 1, true},
                                         ChangingCase{"three_holes_filled", 24, true, 3, true},
                                         ChangingCase{"holes_filled_without_end", 21, false, 1000, false}),
                         [](const auto& i) { return std::string(i.param.what); });

}  // namespace
}  // namespace zk
