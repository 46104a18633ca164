#pragma once
// The overwrite of one open file: every run of data it holds becomes spaces, in
// blocks, again while the file changes; the progress bar shows the bytes known to be
// on the device, and no more than a window of written bytes waits for the disk.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/program_state.h"
#include "platform/files.h"
#include "platform/forms.h"

namespace zk {

// A run of bytes [begin, end) of a file.
struct Span {
    std::int64_t begin = 0;
    std::int64_t end = 0;
    friend bool operator==(const Span&, const Span&) = default;
};

// Sorted, disjoint runs; touching ones are joined.
class SpanSet {
public:
    void Add(Span s);
    // The parts of `s` outside the set, in order, appended to `out`.
    void Missing(Span s, std::vector<Span>& out) const;
    std::int64_t Bytes() const { return bytes_; }
    const std::vector<Span>& Spans() const { return spans_; }

private:
    std::vector<Span> spans_;
    std::int64_t bytes_ = 0;
};

// Seconds on a clock that only goes forward, from any start.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double Seconds() const = 0;
};
const Clock& SteadyClock();

// Written blocks on their way to the device, at most `window` bytes behind the last
// one written. Where the system cannot start a write-out, a flush each time about
// half a second of the device's writing has gathered, `maxFlush` bytes at most: each
// flush also waits for the device's cache and stops the writes, and the window with
// them, meanwhile.
class WriteBehind {
public:
    static constexpr std::int64_t kFirstFlush = std::int64_t{4} << 20;
    static constexpr std::int64_t kLeastFlush = std::int64_t{2} << 20;
    static constexpr double kFlushSeconds = 0.5;

    WriteBehind(OpenFile& file, std::int64_t window, std::int64_t maxFlush, const Clock& clock = SteadyClock())
        : file_(file),
          window_(window),
          maxFlush_(maxFlush),
          flushWindow_(std::min(kFirstFlush, maxFlush)),
          clock_(clock) {}
    // After a block was written.
    Outcome Written(Span block);
    // The blocks still on their way, waited for one at a time, `each` called after
    // each: the bar moves up to the run's own flush, which then has little left.
    // Nothing where the system cannot start a write-out.
    template <typename Each>
    Outcome Drain(Each each) {
        while (paced_ && !pending_.empty()) {
            if (Outcome o = AwaitOldest(); !o) return o;
            each();
        }
        return Outcome::Ok();
    }
    // After the file's flush: everything written is on the device.
    void Flushed();
    // Written bytes known to be on the device.
    std::int64_t Reached() const { return reached_; }
    // The bytes the next flush waits for, where the system cannot start a write-out.
    std::int64_t FlushWindow() const { return flushWindow_; }

private:
    Outcome AwaitOldest();

    OpenFile& file_;
    std::int64_t window_;
    std::int64_t maxFlush_;
    std::int64_t flushWindow_;
    const Clock& clock_;
    bool paced_ = true;
    std::deque<Span> pending_;
    std::int64_t pendingBytes_ = 0;
    std::int64_t reached_ = 0;
};

class Overwrite {
public:
    static constexpr std::size_t kBlock = std::size_t{1} << 20;
    // Written bytes that may wait for the disk at once; where only flushes can
    // bring them there, between two flushes at most.
    static constexpr std::int64_t kWindow = std::int64_t{32} << 20;
    static constexpr std::int64_t kFlushWindow = std::int64_t{128} << 20;
    // Passes over a file whose data keeps changing, before giving up on it.
    static constexpr int kPasses = 8;

    Overwrite(OpenFile& file, ProgressBar& bar, ProgramState& state)
        : file_(file), bar_(bar), state_(state), behind_(file, kWindow, kFlushWindow) {}

    // Every run of data up to the length the file has now, then again what another
    // program wrote meanwhile (appended, or into a hole), up to kPasses passes.
    Outcome Passes();
    // After the file's flush: the bar shows all of it.
    void Flushed();
    // Data the passes did not overwrite (written since, or past the last pass).
    Outcome Unreached(bool& left);
    // Some byte reached the file.
    bool Touched() const { return touched_; }

private:
    // The file's runs of data up to `length` that were not overwritten yet.
    Outcome Todo(std::int64_t length, std::vector<Span>& todo);

    OpenFile& file_;
    ProgressBar& bar_;
    ProgramState& state_;
    WriteBehind behind_;
    SpanSet done_;
    std::int64_t total_ = 0;  // data bytes the bar counts
    bool touched_ = false;
};

}  // namespace zk
