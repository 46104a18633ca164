#include "platform/linux/qt/end_signals.h"

#include <QSocketNotifier>
#include <pthread.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace zk::qtui {
namespace {

sigset_t EndSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    sigaddset(&set, SIGINT);
    return set;
}

}  // namespace

void HoldEndSignals() {
    signal(SIGXFSZ, SIG_IGN);
    const sigset_t set = EndSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

EndSignalWatch::EndSignalWatch(std::function<void(int)> arrived) : arrived_(std::move(arrived)) {
    const sigset_t set = EndSignals();
    fd_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd_ < 0) return;
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        if (const int signo = Take()) arrived_(signo);
    });
}

EndSignalWatch::~EndSignalWatch() {
    delete notifier_;
    if (fd_ >= 0) ::close(fd_);
}

int EndSignalWatch::Take() {
    if (fd_ < 0) return 0;
    signalfd_siginfo info;
    ssize_t n;
    do n = ::read(fd_, &info, sizeof info);
    while (n < 0 && errno == EINTR);
    return n == static_cast<ssize_t>(sizeof info) ? static_cast<int>(info.ssi_signo) : 0;
}

}  // namespace zk::qtui
