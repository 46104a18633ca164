#include "engine/verdict.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace zk {

namespace {

// File systems that never write over the old blocks of a file, or keep them.
constexpr std::array<std::string_view, 5> kKeepsOldBlocks = {"btrfs", "bcachefs", "zfs", "nilfs2",
                                                            "overlay"};

// Device-mapper targets below the volume that keep a copy of what is overwritten.
constexpr std::array<std::string_view, 2> kCopiesBelow = {"dm-snapshot", "dm-cache"};

constexpr InPlaceByDesign kInPlace[] = {
    {"ext2", "no journal; a file's blocks stay allocated to it while it is rewritten"},
    {"ext3", "ordered and writeback journals hold metadata only; data=journal is reported"},
    {"ext4", "as ext3; inline data is seen as data without blocks"},
    {"fuse.ext2", "fuse2fs writes through libext2fs into the file's own blocks"},
    {"fuse.ext3", "fuse2fs writes through libext2fs into the file's own blocks"},
    {"fuse.ext4", "fuse2fs writes through libext2fs into the file's own blocks"},
    {"vfat", "FAT rewrites a cluster where it lies; it has no journal"},
    {"msdos", "FAT rewrites a cluster where it lies; it has no journal"},
    {"fuse.fusefat", "fusefat rewrites a cluster where it lies; FAT has no journal"},
    {"exfat", "exFAT rewrites a cluster where it lies; it has no data journal"},
    {"ntfs", "NTFS rewrites non-resident data in place; compression is reported"},
    {"ntfs3", "NTFS rewrites non-resident data in place; compression is reported"},
    {"ntfs-3g", "NTFS rewrites non-resident data in place; its attributes are read"},
    {"tmpfs", "pages in memory are rewritten where they lie; one that went to swap is reported"},
    {"ramfs", "pages in memory are rewritten where they lie, never swapped"},
};

bool Any(const Layout& l, std::uint32_t flags) {
    return std::any_of(l.extents.begin(), l.extents.end(),
                       [flags](const Extent& e) { return (e.flags & flags) != 0; });
}

// A non-empty extent at the device's first byte is what a system without the
// information answers (on NTFS cluster 0 is the boot sector): no information.
bool Placeless(const Layout& l) {
    return std::any_of(l.extents.begin(), l.extents.end(), [](const Extent& e) {
        return e.physical == 0 && e.length > 0 && !(e.flags & Extent::Unwritten);
    });
}

// The system said nothing of the place at all (as opposed to saying it cannot tell).
bool Silent(const Layout& l) { return (!l.known || Placeless(l)) && !Any(l, Extent::UnknownPlace); }

bool ByDesign(std::string_view kind) {
    return std::any_of(std::begin(kInPlace), std::end(kInPlace),
                       [kind](const InPlaceByDesign& d) { return d.kind == kind; });
}

std::vector<Extent> ByOffset(std::vector<Extent> extents) {
    std::sort(extents.begin(), extents.end(),
              [](const Extent& a, const Extent& b) { return a.logical < b.logical; });
    return extents;
}

// Every byte that held data before lies at the same device offset after.
bool SamePlace(const Layout& before, const Layout& after) {
    const std::vector<Extent> now = ByOffset(after.extents);
    for (const Extent& old : before.extents) {
        if (old.flags & Extent::Unwritten) continue;  // never held data
        std::uint64_t at = old.logical;
        const std::uint64_t end = old.logical + old.length;
        // The first extent of `now` that ends past `at`.
        auto it = std::upper_bound(now.begin(), now.end(), at, [](std::uint64_t x, const Extent& e) {
            return x < e.logical + e.length;
        });
        while (at < end) {
            if (it == now.end() || it->logical > at) return false;  // a hole now
            if (it->physical - it->logical != old.physical - old.logical) return false;
            at = std::min(end, it->logical + it->length);
            ++it;
        }
    }
    return true;
}

// The file's own volume alone.
Verdict JudgeVolume(const Layout& before, const Layout& after) {
    Verdict v;
    v.kind = !after.kind.empty() ? after.kind : before.kind;
    auto elsewhere = [&v](Why why) {
        v.reach = Reach::Elsewhere;
        v.why = why;
        return v;
    };
    const std::string_view kind = v.kind;
    // btrfs writes a NOCOW file where it lies unless its blocks are shared; the
    // rules below check that.
    const bool nocow = kind == "btrfs" && before.nocow && after.nocow;
    if (!nocow && std::find(kKeepsOldBlocks.begin(), kKeepsOldBlocks.end(), kind) != kKeepsOldBlocks.end())
        return elsewhere(Why::CopyOnWrite);
    if (std::find(kCopiesBelow.begin(), kCopiesBelow.end(), kind) != kCopiesBelow.end())
        return elsewhere(Why::Below);
    if (before.dataJournal || after.dataJournal) return elsewhere(Why::Journal);
    if (before.encoded || after.encoded || Any(before, Extent::Encoded) || Any(after, Extent::Encoded))
        return elsewhere(Why::Encoded);
    if (Any(before, Extent::Shared) || Any(after, Extent::Shared)) return elsewhere(Why::Shared);
    if (Any(before, Extent::Inline) || Any(after, Extent::Inline)) return elsewhere(Why::Inline);

    if (!before.known || !after.known || Placeless(before) || Placeless(after) ||
        Any(before, Extent::UnknownPlace) || Any(after, Extent::UnknownPlace)) {
        // A page that went to swap left its old copy there, wherever it lies now.
        if (!nocow && ByDesign(kind) && !before.swapped && !after.swapped && Silent(before) && Silent(after))
            v.reach = Reach::InPlace;
        return v;  // Unknown, unless the kind overwrites in place by design
    }
    if (!SamePlace(before, after)) return elsewhere(Why::Moved);
    v.reach = Reach::InPlace;
    return v;
}

}  // namespace

std::span<const InPlaceByDesign> InPlaceKinds() { return kInPlace; }

Verdict Judge(const Layout& before, const Layout& after) {
    Verdict v = JudgeVolume(before, after);
    if (v.reach == Reach::Elsewhere) return v;
    // A layer that one reading shows and the other does not is judged against nothing.
    const std::size_t layers = std::max(before.below.size(), after.below.size());
    for (std::size_t i = 0; i < layers; ++i) {
        const Layout none;
        const Verdict w = Judge(i < before.below.size() ? before.below[i] : none,
                                i < after.below.size() ? after.below[i] : none);
        if (w.reach == Reach::Elsewhere) return w;
        if (w.reach == Reach::Unknown) v = w;
    }
    return v;
}

}  // namespace zk
