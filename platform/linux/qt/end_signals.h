#pragma once
// The signals that end the program: logout (SIGHUP), kill (SIGTERM) and Ctrl+C
// (SIGINT). They are blocked before any thread exists, so that every thread the
// toolkit or a library starts inherits the mask and none of them takes one; the
// user-interface thread reads them from a signalfd that its event loop watches.
// Nothing ever unblocks them: a run cannot be cut short by any thread's signal.

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace zk::qtui {

// First thing in main. SIGXFSZ is ignored too: a write past the size limit fails
// with EFBIG and is reported, instead of ending the program mid-overwrite.
void HoldEndSignals();

// Reads the held signals as the event loop sees them come, and hands each to
// `arrived` with its number.
class EndSignalWatch final : public QObject {
public:
    explicit EndSignalWatch(std::function<void(int)> arrived);
    ~EndSignalWatch() override;
    EndSignalWatch(const EndSignalWatch&) = delete;
    EndSignalWatch& operator=(const EndSignalWatch&) = delete;

    // The first held signal waiting now, or 0; for a look outside the event loop.
    int Take();

private:
    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    std::function<void(int)> arrived_;
};

}  // namespace zk::qtui
