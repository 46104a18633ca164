// Whether an overwrite reached the old blocks, from the layouts before and after.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/messages.h"
#include "engine/verdict.h"

namespace zk {
namespace {

// Hands Judge pairs of file layouts, one from before an overwrite and one from after, and compares
// the reach and reason it returns with a table. Known and Scattered build the layouts by hand, so
// no real file system takes part and the result is the same on any machine. A single loop runs the
// whole table, so a new rule needs one more row and no new test.
constexpr std::uint64_t kMiB = 1 << 20;

// Sets known, which the tmpfs layout in the test below leaves at its default. Both arguments come
// by value and are moved into the layout, so a caller can pass temporaries without a copy.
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
        // Doubling the step leaves a free block after each extent, so neighbours cannot be read as
        // one run. Extent 1 covers the file from 4096 and lies at kMiB + 8192; a shift of 4096
        // moves it into the gap at kMiB + 12288, where no extent lay before.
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
    Layout unknown;  // FUSE, a network file system, a system without the control
    unknown.kind = "fuse.sshfs";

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
        {"a stub's one extent at the device's first byte", Known({{0, 0, 8192, 0}}, "xfs"),
         Known({{0, 0, 8192, 0}}, "xfs"), Reach::Unknown, Why::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Verdict v = Judge(c.before, c.after);
        EXPECT_EQ(v.reach, c.reach);
        EXPECT_EQ(v.why, c.why);
    }
}

Layout Silent(std::string kind) {
    Layout l;
    l.kind = std::move(kind);
    return l;
}

// Where the system tells nothing of the place, the kind decides: only those that
// overwrite in place by design, and only while nothing reported says otherwise.
TEST(Verdict, SilentVolumesAreJudgedByTheirKind) {
    for (const InPlaceByDesign& d : InPlaceKinds()) {
        SCOPED_TRACE(std::string(d.kind));
        EXPECT_FALSE(d.reason.empty());
        const Layout silent = Silent(std::string(d.kind));
        EXPECT_EQ(Judge(silent, silent).reach, Reach::InPlace);
        // Wine's stub of one run at the device's first byte says as little.
        Layout stub = silent;
        stub.extents = {{0, 0, 8192, 0}};
        EXPECT_EQ(Judge(stub, stub).reach, Reach::InPlace);
    }

    Layout journal = Silent("ext4");
    journal.dataJournal = true;
    Layout compressed = Silent("ntfs-3g");
    compressed.encoded = true;
    Layout noBlocks = Silent("ext4");  // data but no blocks: inline, or not placed
    noBlocks.extents = {{0, 0, 30, Extent::UnknownPlace}};
    Layout inlineData = Silent("ext4");
    inlineData.extents = {{0, 0, 30, Extent::Inline}};
    Layout nocow = Silent("btrfs");
    nocow.nocow = true;
    Layout swapped = Silent("tmpfs");
    swapped.swapped = true;
    struct Case {
        const char* what;
        Layout layout;
        Reach reach;
        Why why;
    };
    const Case cases[] = {
        {"ext4 in data journal mode", journal, Reach::Elsewhere, Why::Journal},
        {"NTFS compressed, through ntfs-3g", compressed, Reach::Elsewhere, Why::Encoded},
        {"ext4, data without blocks", noBlocks, Reach::Unknown, Why::None},
        {"ext4, inline data", inlineData, Reach::Elsewhere, Why::Inline},
        {"xfs: reflinks are its default", Silent("xfs"), Reach::Unknown, Why::None},
        {"btrfs", Silent("btrfs"), Reach::Elsewhere, Why::CopyOnWrite},
        {"btrfs NOCOW, without extents", nocow, Reach::Unknown, Why::None},
        {"tmpfs while swap is on", swapped, Reach::Unknown, Why::None},
        {"fuseblk not told apart", Silent("fuseblk"), Reach::Unknown, Why::None},
        {"nfs", Silent("nfs"), Reach::Unknown, Why::None},
        {"nothing known at all", Silent(""), Reach::Unknown, Why::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Verdict v = Judge(c.layout, c.layout);
        EXPECT_EQ(v.reach, c.reach);
        EXPECT_EQ(v.why, c.why);
    }
}

// btrfs overwrites a NOCOW file where it lies, as long as nobody shares its blocks.
TEST(Verdict, BtrfsNocowAsATable) {
    auto nocow = [](std::vector<Extent> e, bool flag = true) {
        Layout l = Known(std::move(e), "btrfs");
        l.nocow = flag;
        return l;
    };
    const Layout plain = nocow({{0, kMiB, 8192, 0}});
    struct Case {
        const char* what;
        Layout before, after;
        Reach reach;
        Why why;
    };
    const Case cases[] = {
        {"extents unchanged", plain, plain, Reach::InPlace, Why::None},
        {"moved", plain, nocow({{0, 3 * kMiB, 8192, 0}}), Reach::Elsewhere, Why::Moved},
        {"shared with a snapshot", nocow({{0, kMiB, 8192, Extent::Shared}}), plain, Reach::Elsewhere,
         Why::Shared},
        {"compressed", nocow({{0, kMiB, 8192, Extent::Encoded}}), plain, Reach::Elsewhere, Why::Encoded},
        {"NOCOW set only after", nocow({{0, kMiB, 8192, 0}}, false), plain, Reach::Elsewhere,
         Why::CopyOnWrite},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Verdict v = Judge(c.before, c.after);
        EXPECT_EQ(v.reach, c.reach);
        EXPECT_EQ(v.why, c.why);
    }
}

// The volume is judged, then what it lies on: a loop device's backing file, a
// device-mapper target; the worst of them decides.
TEST(Verdict, LayersBelowAsATable) {
    const Layout inner = Known({{0, kMiB, 8192, 0}});
    auto over = [&inner](std::vector<Layout> below) {
        Layout l = inner;
        l.below = std::move(below);
        return l;
    };
    const Layout backingExt4 = Known({{kMiB, 9 * kMiB, 8192, 0}});
    const Layout backingMoved = Known({{kMiB, 17 * kMiB, 8192, 0}});
    const Layout backingBtrfs = Known({{kMiB, 9 * kMiB, 8192, 0}}, "btrfs");
    const Layout snapshot = Silent("dm-snapshot");
    const Layout thin = Silent("dm-thin");
    struct Case {
        const char* what;
        Layout before, after;
        Reach reach;
        Why why;
        const char* kind;
    };
    const Case cases[] = {
        {"backing file on ext4, in place", over({backingExt4}), over({backingExt4}), Reach::InPlace,
         Why::None, "ext4"},
        {"backing file on btrfs", over({backingBtrfs}), over({backingBtrfs}), Reach::Elsewhere,
         Why::CopyOnWrite, "btrfs"},
        {"backing file's blocks moved", over({backingExt4}), over({backingMoved}), Reach::Elsewhere,
         Why::Moved, "ext4"},
        {"a snapshot below", over({snapshot}), over({snapshot}), Reach::Elsewhere, Why::Below,
         "dm-snapshot"},
        {"a thin volume below", over({thin}), over({thin}), Reach::Unknown, Why::None, "dm-thin"},
        {"unknown, then elsewhere: elsewhere wins", over({thin, backingBtrfs}),
         over({thin, backingBtrfs}), Reach::Elsewhere, Why::CopyOnWrite, "btrfs"},
        {"a backing file on a loop device on btrfs", over({over({backingBtrfs})}),
         over({over({backingBtrfs})}), Reach::Elsewhere, Why::CopyOnWrite, "btrfs"},
        {"a layer seen only before", over({backingExt4}), inner, Reach::Unknown, Why::None, "ext4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Verdict v = Judge(c.before, c.after);
        EXPECT_EQ(v.reach, c.reach);
        EXPECT_EQ(v.why, c.why);
        EXPECT_EQ(v.kind, c.kind);
    }
}

std::size_t Characters(const std::string& utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

// Three verdicts, three kinds of words; with no Recycle Bin, both facts in one text,
// whose own words are no longer than the longest "elsewhere" text's.
TEST(Verdict, TheWordsOfEachVerdict) {
    const std::string name = "rapport.doc";
    const Why reasons[] = {Why::CopyOnWrite, Why::Shared, Why::Encoded, Why::Journal,
                           Why::Inline,      Why::Moved,  Why::Below};
    std::size_t longest = 0;
    for (Why why : reasons)
        longest = std::max(longest, Characters(text::Elsewhere(name, Verdict{Reach::Elsewhere, why, "btrfs"})));

    struct Case {
        const char* what;
        Verdict verdict;
        bool deletedForGood;
        std::string words;
    };
    auto verdict = [](Reach reach, Why why, const char* kind) {
        Verdict v;
        v.reach = reach;
        v.why = why;
        v.kind = kind;
        return v;
    };
    std::vector<Case> cases;
    cases.push_back({"unknown", verdict(Reach::Unknown, Why::None, "xfs"), false, text::Unknown(name)});
    cases.push_back({"unknown, deleted for good", verdict(Reach::Unknown, Why::None, "xfs"), true, ""});
    for (Why why : reasons) {
        cases.push_back({"elsewhere", verdict(Reach::Elsewhere, why, "btrfs"), false, ""});
        cases.push_back({"elsewhere, deleted for good", verdict(Reach::Elsewhere, why, "btrfs"), true, ""});
    }
    const std::string destroyed = name + text::kDestroyed;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + std::to_string(static_cast<int>(c.verdict.why)));
        const std::string t = text::Judged(name, c.verdict, c.deletedForGood);
        if (!c.words.empty()) {
            EXPECT_EQ(t, c.words);
        }
        EXPECT_EQ(t.rfind(name + " a été vidé", 0), 0u) << t;
        EXPECT_EQ(t.find("détruit"), std::string::npos) << t;
        EXPECT_LE(Characters(t), longest) << t;
        EXPECT_EQ(t.find("sans corbeille") != std::string::npos, c.deletedForGood) << t;
        if (c.verdict.reach == Reach::Elsewhere && !c.deletedForGood) {
            EXPECT_EQ(t, text::Elsewhere(name, c.verdict));
        }
        // The reason stays in the shorter text too.
        if (c.verdict.reach == Reach::Elsewhere && c.deletedForGood) {
            const std::string plain = text::Elsewhere(name, c.verdict);
            const std::string reason = plain.substr(plain.find("mais ") + 5, plain.find(" : ") - plain.find("mais ") - 5);
            EXPECT_NE(t.find(reason), std::string::npos) << t << " / " << reason;
        }
    }
    EXPECT_NE(text::Unknown(name), destroyed);
    EXPECT_NE(text::Judged(name, Verdict{}, false), text::Judged(name, Verdict{}, true));
}

}  // namespace
}  // namespace zk
