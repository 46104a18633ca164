#include "engine/overwrite.h"

#include <algorithm>
#include <chrono>

namespace zk {

namespace {

class Steady final : public Clock {
public:
    double Seconds() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
};

const char* Spaces() {
    static const std::vector<char> block(Overwrite::kBlock, ' ');
    return block.data();
}

}  // namespace

const Clock& SteadyClock() {
    static const Steady clock;
    return clock;
}

void SpanSet::Add(Span s) {
    if (s.begin >= s.end) return;
    // The first run that ends at or past s.begin: it and those after it up to s.end merge.
    auto first = std::lower_bound(spans_.begin(), spans_.end(), s.begin,
                                  [](const Span& x, std::int64_t at) { return x.end < at; });
    auto last = first;
    while (last != spans_.end() && last->begin <= s.end) {
        s.begin = std::min(s.begin, last->begin);
        s.end = std::max(s.end, last->end);
        bytes_ -= last->end - last->begin;
        ++last;
    }
    bytes_ += s.end - s.begin;
    spans_.insert(spans_.erase(first, last), s);
}

void SpanSet::Missing(Span s, std::vector<Span>& out) const {
    auto it = std::upper_bound(spans_.begin(), spans_.end(), s.begin,
                               [](std::int64_t at, const Span& x) { return at < x.end; });
    std::int64_t at = s.begin;
    for (; at < s.end && it != spans_.end() && it->begin < s.end; ++it) {
        if (it->begin > at) out.push_back({at, it->begin});
        at = std::max(at, it->end);
    }
    if (at < s.end) out.push_back({at, s.end});
}

Outcome WriteBehind::Written(Span block) {
    if (paced_) {
        bool started = false;
        if (Outcome o = file_.StartWriteOut(block.begin, block.end - block.begin, started); !o) return o;
        paced_ = started;
    }
    pending_.push_back(block);
    pendingBytes_ += block.end - block.begin;
    if (!paced_) {
        if (pendingBytes_ < flushWindow_) return Outcome::Ok();
        const double start = clock_.Seconds();
        if (Outcome o = file_.Flush(); !o) return o;
        const double took = clock_.Seconds() - start;
        // The next window: what the device took in about kFlushSeconds this time. At
        // most four times this one: a flush finds part of its bytes written back
        // already, and looks faster than the device is.
        const std::int64_t most = std::min(4 * flushWindow_, maxFlush_);
        const std::int64_t least = std::min(kLeastFlush, most);
        const double fit = took > 0 ? static_cast<double>(pendingBytes_) * kFlushSeconds / took
                                    : static_cast<double>(most);
        flushWindow_ = fit >= static_cast<double>(most) ? most : std::max(least, static_cast<std::int64_t>(fit));
        Flushed();
        return Outcome::Ok();
    }
    // The oldest blocks, once more than a window is on its way.
    while (pendingBytes_ > window_)
        if (Outcome o = AwaitOldest(); !o) return o;
    return Outcome::Ok();
}

Outcome WriteBehind::AwaitOldest() {
    const Span oldest = pending_.front();
    if (Outcome o = file_.AwaitWriteOut(oldest.begin, oldest.end - oldest.begin); !o) return o;
    pending_.pop_front();
    pendingBytes_ -= oldest.end - oldest.begin;
    reached_ += oldest.end - oldest.begin;
    return Outcome::Ok();
}

void WriteBehind::Flushed() {
    reached_ += pendingBytes_;
    pending_.clear();
    pendingBytes_ = 0;
}

Outcome Overwrite::Todo(std::int64_t length, std::vector<Span>& todo) {
    todo.clear();
    for (std::int64_t at = 0; at < length;) {
        Span data;
        if (Outcome o = file_.NextData(at, length, data.begin, data.end); !o) return o;
        data.begin = std::max(data.begin, at);
        data.end = std::min(data.end, length);
        if (data.begin >= data.end) break;
        done_.Missing(data, todo);
        at = data.end;
    }
    return Outcome::Ok();
}

Outcome Overwrite::Passes() {
    state_.OverwritePosition = 1;
    std::vector<Span> todo;
    for (int pass = 0; pass < kPasses; ++pass) {
        std::int64_t length = 0;
        if (Outcome o = file_.Length(length); !o) return o;
        if (Outcome o = Todo(length, todo); !o) return o;
        if (todo.empty()) break;
        for (const Span& s : todo) total_ += s.end - s.begin;
        for (const Span& s : todo) {
            for (std::int64_t at = s.begin; at < s.end;) {
                bar_.SetMax(static_cast<double>(total_));
                bar_.SetValue(static_cast<double>(behind_.Reached()));
                const auto size = static_cast<std::size_t>(
                    std::min<std::int64_t>(static_cast<std::int64_t>(kBlock), s.end - at));
                state_.OverwritePosition = at + 1;
                std::size_t written = 0;
                const Outcome o = file_.WriteAt(at, Spaces(), size, written);
                touched_ = touched_ || written > 0;
                done_.Add({at, at + static_cast<std::int64_t>(written)});
                if (!o) return o;
                const Span block{at, at + static_cast<std::int64_t>(size)};
                at = block.end;
                state_.OverwritePosition = at + 1;
                if (Outcome w = behind_.Written(block); !w) return w;
            }
        }
    }
    return behind_.Drain([this] { bar_.SetValue(static_cast<double>(behind_.Reached())); });
}

void Overwrite::Flushed() {
    behind_.Flushed();
    if (total_ == 0) return;
    bar_.SetMax(static_cast<double>(total_));
    bar_.SetValue(static_cast<double>(behind_.Reached()));
}

Outcome Overwrite::Unreached(bool& left) {
    std::int64_t length = 0;
    if (Outcome o = file_.Length(length); !o) return o;
    std::vector<Span> todo;
    if (Outcome o = Todo(length, todo); !o) return o;
    left = !todo.empty();
    return Outcome::Ok();
}

}  // namespace zk
