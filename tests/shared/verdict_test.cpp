// Whether an overwrite reached the old blocks, from the layouts before and after.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/verdict.h"

namespace zk {
namespace {

constexpr std::uint64_t kMiB = 1 << 20;

Layout Known(std::vector<Extent> extents, std::string kind = "ext4") {
    Layout l;
    l.known = true;
    l.kind = std::move(kind);
    l.extents = std::move(extents);
    return l;
}

// A file of n extents of 4 KiB, each a block apart on the device.
Layout Scattered(int n, std::uint64_t shift = 0) {
    std::vector<Extent> e;
    for (int i = 0; i < n; ++i) {
        const auto at = static_cast<std::uint64_t>(i) * 4096;
        e.push_back({at, kMiB + 2 * at + shift, 4096, 0});
    }
    return Known(std::move(e));
}

TEST(Verdict, EachRuleAsATable) {
    const Layout plain = Known({{0, kMiB, 8192, 0}});
    Layout journal = plain;
    journal.dataJournal = true;
    Layout encoded = plain;
    encoded.encoded = true;
    Layout unknown;  // tmpfs, FUSE, a system without the control
    unknown.kind = "tmpfs";

    struct Case {
        const char* what;
        Layout before, after;
        Reach reach;
        Why why;
    };
    const Case cases[] = {
        {"same blocks", plain, plain, Reach::InPlace, Why::None},
        {"same blocks, told as two extents after",
         plain, Known({{0, kMiB, 4096, 0}, {4096, kMiB + 4096, 4096, 0}}), Reach::InPlace, Why::None},
        {"an empty file", Known({}), Known({}), Reach::InPlace, Why::None},
        {"a hole stays a hole", Known({{8192, kMiB, 4096, 0}}), Known({{8192, kMiB, 4096, 0}}),
         Reach::InPlace, Why::None},
        {"blocks allocated but never written may move",
         Known({{0, kMiB, 4096, Extent::Unwritten}}), Known({{0, 9 * kMiB, 4096, 0}}), Reach::InPlace,
         Why::None},
        {"ten thousand extents in place", Scattered(10000), Scattered(10000), Reach::InPlace, Why::None},
        {"ten thousand extents, the data moved", Scattered(10000), Scattered(10000, 4096),
         Reach::Elsewhere, Why::Moved},
        {"one extent moved", plain, Known({{0, kMiB, 4096, 0}, {4096, 5 * kMiB, 4096, 0}}),
         Reach::Elsewhere, Why::Moved},
        {"two extents, the second moved",
         Known({{0, kMiB, 4096, 0}, {4096, 3 * kMiB, 4096, 0}}),
         Known({{0, kMiB, 4096, 0}, {4096, 5 * kMiB, 4096, 0}}), Reach::Elsewhere, Why::Moved},
        {"part of the file now a hole", plain, Known({{0, kMiB, 4096, 0}}), Reach::Elsewhere,
         Why::Moved},
        {"btrfs", Known({{0, kMiB, 8192, 0}}, "btrfs"), Known({{0, kMiB, 8192, 0}}, "btrfs"),
         Reach::Elsewhere, Why::CopyOnWrite},
        {"zfs, even with no extents told", Known({}, "zfs"), Known({}, "zfs"), Reach::Elsewhere,
         Why::CopyOnWrite},
        {"overlay", plain, Known({{0, kMiB, 8192, 0}}, "overlay"), Reach::Elsewhere, Why::CopyOnWrite},
        {"shared before, not after", Known({{0, kMiB, 8192, Extent::Shared}}), plain, Reach::Elsewhere,
         Why::Shared},
        {"extents unchanged but shared", Known({{0, kMiB, 8192, Extent::Shared}}),
         Known({{0, kMiB, 8192, Extent::Shared}}), Reach::Elsewhere, Why::Shared},
        {"compressed extent", Known({{0, kMiB, 8192, Extent::Encoded}}), plain, Reach::Elsewhere,
         Why::Encoded},
        {"compressed file", encoded, plain, Reach::Elsewhere, Why::Encoded},
        {"data journal", journal, journal, Reach::Elsewhere, Why::Journal},
        {"inline data", Known({{0, kMiB, 60, Extent::Inline}}), Known({{0, kMiB, 60, Extent::Inline}}),
         Reach::Elsewhere, Why::Inline},
        {"no information", unknown, unknown, Reach::Unknown, Why::None},
        {"no information after", plain, unknown, Reach::Unknown, Why::None},
        {"place unknown after the sync", plain, Known({{0, 0, 8192, Extent::UnknownPlace}}),
         Reach::Unknown, Why::None},
        {"a stub's one extent at the device's first byte", Known({{0, 0, 8192, 0}}, "ntfs"),
         Known({{0, 0, 8192, 0}}, "ntfs"), Reach::Unknown, Why::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Verdict v = Judge(c.before, c.after);
        EXPECT_EQ(v.reach, c.reach);
        EXPECT_EQ(v.why, c.why);
    }
}

}  // namespace
}  // namespace zk
