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

}  // namespace

Verdict Judge(const Layout& before, const Layout& after) {
    Verdict v;
    v.kind = !after.kind.empty() ? after.kind : before.kind;
    auto elsewhere = [&v](Why why) {
        v.reach = Reach::Elsewhere;
        v.why = why;
        return v;
    };
    const std::string_view kind = v.kind;
    if (std::find(kKeepsOldBlocks.begin(), kKeepsOldBlocks.end(), kind) != kKeepsOldBlocks.end())
        return elsewhere(Why::CopyOnWrite);
    if (before.dataJournal || after.dataJournal) return elsewhere(Why::Journal);
    if (before.encoded || after.encoded || Any(before, Extent::Encoded) || Any(after, Extent::Encoded))
        return elsewhere(Why::Encoded);
    if (Any(before, Extent::Shared) || Any(after, Extent::Shared)) return elsewhere(Why::Shared);

    if (!before.known || !after.known || Placeless(before) || Placeless(after) ||
        Any(before, Extent::UnknownPlace) || Any(after, Extent::UnknownPlace))
        return v;  // Unknown
    if (Any(before, Extent::Inline) || Any(after, Extent::Inline)) return elsewhere(Why::Inline);
    if (!SamePlace(before, after)) return elsewhere(Why::Moved);
    v.reach = Reach::InPlace;
    return v;
}

}  // namespace zk
