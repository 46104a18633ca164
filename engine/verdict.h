#pragma once
// Whether overwriting a file reached the blocks that held its old content, judged
// from where the system said the data lay before the first write and after the
// last flush.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace zk {

enum class Reach : std::uint8_t {
    InPlace,    // every old block was overwritten where it lies
    Elsewhere,  // the old blocks may survive on the disk
    Unknown,    // the system gave no information
};

enum class Why : std::uint8_t {
    None,
    CopyOnWrite,  // the file system writes new data beside the old
    Shared,       // a snapshot or another file holds the same blocks
    Encoded,      // compressed or encrypted: the spaces were not written as such
    Journal,      // the journal keeps a copy of the data
    Inline,       // the data lay inside the file system's own records
    Moved,        // the data now lies in other blocks than before
    Below,        // what the volume lies on keeps a copy (a snapshot, a cache)
};

struct Verdict {
    Reach reach = Reach::Unknown;
    Why why = Why::None;
    std::string kind;  // the file system, for the message
};

// A file system that overwrites a file's blocks where they lie by its design: where
// the system tells nothing of the place, it is trusted unless something it does
// report says otherwise (data journalled, compressed, inline, shared).
struct InPlaceByDesign {
    std::string_view kind;    // as Layout::kind names it
    std::string_view reason;  // why an overwrite lands on the old blocks
};
std::span<const InPlaceByDesign> InPlaceKinds();

// Judges the file's own volume, then each layer below it; the worst one decides.
Verdict Judge(const Layout& before, const Layout& after);

}  // namespace zk
