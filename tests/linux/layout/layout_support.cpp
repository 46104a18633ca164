/*
 * Writes files in a chosen block pattern, overwrites them where they lie, and checks the extents
 * that ReadLayout then reports. The writers share WriteAll and succeed when the writes, the fsync
 * and the close all did, because with delayed allocation a file may have no final place on the
 * device before it is flushed. LayoutOf opens a path and passes the descriptor to ReadLayout.
 * EveryOtherBlock judges the result and Describe puts it into words for a failure message. So a
 * writer comes first, then LayoutOf, then a check.
 */
#include "tests/linux/layout/layout_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "platform/linux/layout_linux.h"

namespace zk::test {

namespace {

// pwrite may take less than asked, so data, size and at move on together: if 1000 of 4096 bytes
// went out, 3096 remain for offset at + 1000. A return of 0 counts as failure too, or the loop
// could spin without progress.
bool WriteAll(int fd, const char* data, std::size_t size, off_t at) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, at);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
        at += n;
    }
    return true;
}

}  // namespace

bool WriteEveryOtherBlock(const std::string& path, int count) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::vector<char> block(kBlock);
    bool ok = true;
    for (int i = 0; ok && i < count; ++i) {
        std::snprintf(block.data(), block.size(), "block %d", i);
        // Block i starts at 8192 * i: i = 3 fills [24576, 28672) and the next block stays a hole.
        // No hole follows the last block.
        ok = WriteAll(fd, block.data(), block.size(), static_cast<off_t>(2 * i) * kBlock);
    }
    ok = ok && ::fsync(fd) == 0;
    // close stands first so that the descriptor is released even when ok is already false.
    return ::close(fd) == 0 && ok;
}

// Joins touching written pieces into runs, then compares run i with block 2 * i. For count = 2,
// extents 0+2048, 2048+2048 and 8192+4096 pass: the first two join into [0, 4096), the third is
// [8192, 12288).
testing::AssertionResult EveryOtherBlock(const Layout& layout, int count) {
    if (!layout.known) return testing::AssertionFailure() << "layout not known";
    // The data may lie in several pieces per block (small blocks, a fragmented
    // device), and xfs may give the holes unwritten blocks: what must hold is that
    // the written pieces, in order and joined, are exactly the blocks written.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> data;  // [from, to)
    std::uint64_t end = 0;
    std::size_t pieces = 0;
    for (std::size_t i = 0; i < layout.extents.size(); ++i) {
        const Extent& e = layout.extents[i];
        if (i > 0 && e.logical < end)
            return testing::AssertionFailure() << "extent " << i << " at " << e.logical
                                               << " is not after the one before: "
                                               << Describe(layout);
        end = e.logical + e.length;
        // Skipped when Unwritten is the sole flag; combined with another flag it fails the next
        // check.
        if (e.flags == Extent::Unwritten) continue;
        if (e.flags != 0 || e.physical == 0 || e.length == 0)
            return testing::AssertionFailure() << "extent " << i << " has flags " << e.flags
                                               << ", place " << e.physical << ", length "
                                               << e.length;
        ++pieces;
        if (!data.empty() && data.back().second == e.logical)
            data.back().second = end;
        else
            data.emplace_back(e.logical, end);
    }
    // Must precede the loop below, which indexes data up to count - 1.
    if (data.size() != static_cast<std::size_t>(count))
        return testing::AssertionFailure() << data.size() << " runs of data, not " << count
                                           << ": " << Describe(layout);
    for (int i = 0; i < count; ++i) {
        const auto [from, to] = data[static_cast<std::size_t>(i)];
        const std::uint64_t at = static_cast<std::uint64_t>(2 * i) * kBlock;
        if (from != at || to != at + kBlock)
            return testing::AssertionFailure() << "data run " << i << " is [" << from << ", "
                                               << to << "), not the block at " << at;
    }
    if (pieces < static_cast<std::size_t>(count))
        return testing::AssertionFailure() << "fewer pieces than runs";
    return testing::AssertionSuccess();
}

bool WriteSynced(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool ok = WriteAll(fd, bytes.data(), bytes.size(), 0) && ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

bool OverwriteSynced(const std::string& path) {
    // Without O_TRUNC: truncating would free the blocks, and the new data could land elsewhere.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0;
    const std::vector<char> spaces(1 << 20, ' ');
    // The last write is cut to what remains, so the file keeps its length: 1228800 bytes take
    // 1048576 and then 180224.
    for (off_t at = 0; ok && at < st.st_size; at += static_cast<off_t>(spaces.size()))
        ok = WriteAll(fd, spaces.data(),
                      static_cast<std::size_t>(std::min<off_t>(st.st_size - at, spaces.size())),
                      at);
    ok = ok && ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

Outcome LayoutOf(const std::string& path, Layout& layout) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fail(Fault::NotFound, errno);
    const Outcome outcome = linuxfs::ReadLayout(fd, layout);
    ::close(fd);
    return outcome;
}

// Appends whole lines until size is reached, then cuts. With marker "kind" a line has 18 bytes, so
// size 40 keeps two lines and 4 bytes of the third.
std::string UniqueText(const std::string& marker, std::size_t size) {
    std::string text;
    text.reserve(size + 64);
    for (unsigned line = 0; text.size() < size; ++line) {
        char tail[32];
        std::snprintf(tail, sizeof tail, " line %07u\n", line);
        text += marker;
        text += tail;
    }
    text.resize(size);
    return text;
}

std::string Describe(const Layout& layout) {
    std::string text = layout.kind + (layout.known ? "" : " (not known)") +
                       (layout.dataJournal ? " data=journal" : "") +
                       (layout.encoded ? " encoded" : "") + ":";
    std::size_t shown = 0;
    for (const Extent& e : layout.extents) {
        // Eight extents at most, as a layout may hold thousands. One reads " [8192+4096@1048576
        // f0]": offset, length, place, flags.
        if (++shown > 8) {
            text += " ...";
            break;
        }
        text += " [" + std::to_string(e.logical) + "+" + std::to_string(e.length) + "@" +
                std::to_string(e.physical) + " f" + std::to_string(e.flags) + "]";
    }
    return text;
}

}  // namespace zk::test
