#pragma once
// Whether overwriting a file reached the blocks that held its old content, judged
// from where the system said the data lay before the first write and after the
// last flush.

#include <cstdint>
#include <string>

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
};

struct Verdict {
    Reach reach = Reach::Unknown;
    Why why = Why::None;
    std::string kind;  // the file system, for the message
};

Verdict Judge(const Layout& before, const Layout& after);

}  // namespace zk
