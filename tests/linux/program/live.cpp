// zk_program_live ping WINDOW
//   Sends the window manager's ping (_NET_WM_PING) to the client WINDOW as a window
//   manager does, and waits one second for the answer the client owes on the root
//   window. Exit 0 when it came, 1 when not.
// zk_program_live close WINDOW
//   Asks the client WINDOW to close (WM_DELETE_WINDOW), as a window manager does
//   when its close button or Alt+F4 is used.
// zk_program_live bar X Y [SECONDS]
//   Tells whether the main window whose top-left corner is at X, Y shows a whole
//   picture of itself: no pixel of zk_cover's colour anywhere on it, and the
//   progress bar drawn as the backend draws it in full at one of its values. Looks
//   again until that holds or SECONDS (default 2) have passed. Exit 0 or 1.

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "main_window/form1.h"
#include "platform/linux/qt/application.h"
#include "platform/linux/qt/form_window.h"
#include "platform/linux/qt/look.h"
#include "platform/linux/qt/widgets.h"
#include "platform/system.h"
#include "tests/linux/program/offscreen_form.h"

// Last: its macros (None, Status...) would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace zk;
using namespace zk::qtui;

namespace {

constexpr unsigned long kCover = 0xFF00FF;  // zk_cover's

long Now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

int Ping(Window client) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 2;
    const Window root = DefaultRootWindow(d);
    const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(d, "_NET_WM_PING", False);
    // Qt sends its answer for the clients that select the root's structure events.
    XSelectInput(d, root, SubstructureNotifyMask | StructureNotifyMask);
    // A stamp of our own, to know our answer from any other.
    const unsigned long stamp = static_cast<unsigned long>(Now()) & 0x7fffffff;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = client;
    e.xclient.message_type = protocols;
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(ping);
    e.xclient.data.l[1] = static_cast<long>(stamp);
    e.xclient.data.l[2] = static_cast<long>(client);
    XSendEvent(d, client, False, NoEventMask, &e);
    XFlush(d);
    const long until = Now() + 1000;
    while (Now() < until) {
        while (XPending(d)) {
            XEvent in;
            XNextEvent(d, &in);
            if (std::getenv("ZK_LIVE_DEBUG"))
                std::fprintf(stderr, "event %d type %lu l0 %ld l1 %ld l2 %ld (want %lu %lu %lu)\n", in.type,
                             in.xclient.message_type, in.xclient.data.l[0], in.xclient.data.l[1],
                             in.xclient.data.l[2], ping, stamp, client);
            if (in.type == ClientMessage && in.xclient.message_type == protocols &&
                static_cast<Atom>(in.xclient.data.l[0]) == ping &&
                static_cast<unsigned long>(in.xclient.data.l[1]) == stamp &&
                static_cast<Window>(in.xclient.data.l[2]) == client) {
                std::printf("answered in %ld ms\n", Now() - (until - 1000));
                return 0;
            }
        }
        QThread::msleep(5);
    }
    std::fprintf(stderr, "no answer to the ping within a second\n");
    return 1;
}

int Close(Window client) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 2;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = client;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, client, False, NoEventMask, &e);
    XSync(d, False);
    XCloseDisplay(d);
    return 0;
}

QImage Grab(QRect r) {
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, r.x(), r.y(), r.width(), r.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

int Bar(int argc, char** argv, int x, int y, double wait) {
    PrepareQt();
    QApplication qt(argc, argv);
    StyleApplication();
    const auto folders = MakeSystemFolders();
    FormWindow form(Form1Design(), folders.get());
    QWidget& window = ShowOffscreen(form);
    auto& bar = form.ProgressBarNamed("ProgressBar1");
    bar.setVisible(true);
    QCoreApplication::processEvents();
    const QRect at = bar.geometry();

    // One full drawing for each place the fill's end can take.
    QStyleOptionProgressBar option;
    option.initFrom(&bar);
    const QRect contents = bar.style()->subElementRect(QStyle::SE_ProgressBarContents, &option, &bar);
    std::vector<QImage> pictures;
    int last = -1;
    for (int steps = 0; steps <= ProgressBarWidget::kSteps; ++steps) {
        const int end = int(qint64(steps) * contents.width() / ProgressBarWidget::kSteps);
        if (end == last) continue;
        last = end;
        bar.setValue(steps);
        QImage image(at.size(), QImage::Format_RGB32);
        window.render(&image, QPoint(), QRegion(at));
        pictures.push_back(image);
    }

    const QRect whole(x, y, window.width(), window.height());
    QElapsedTimer clock;
    clock.start();
    int covered = 0;
    bool drawn = false;
    QImage seen;
    for (;;) {
        const QImage screen = Grab(whole);
        covered = 0;
        for (int j = 0; j < screen.height(); ++j)
            for (int i = 0; i < screen.width(); ++i) covered += (screen.pixel(i, j) & 0xFFFFFF) == kCover;
        seen = screen.copy(at);
        drawn = false;
        for (const QImage& p : pictures) drawn = drawn || p == seen;
        if ((covered == 0 && drawn) || static_cast<double>(clock.elapsed()) > wait * 1000) break;
        QThread::msleep(20);
    }
    if (covered == 0 && drawn) return 0;
    if (covered) std::fprintf(stderr, "%d pixels of the window still show the cover\n", covered);
    if (!drawn) {
        std::fprintf(stderr, "the progress bar is not a whole picture of any of its values\n");
        if (const char* save = std::getenv("ZK_LIVE_SAVE")) seen.save(QString::fromLocal8Bit(save));
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "ping") == 0)
        return Ping(static_cast<Window>(std::strtoul(argv[2], nullptr, 0)));
    if (argc == 3 && std::strcmp(argv[1], "close") == 0)
        return Close(static_cast<Window>(std::strtoul(argv[2], nullptr, 0)));
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "bar") == 0)
        return Bar(argc, argv, std::atoi(argv[2]), std::atoi(argv[3]), argc == 5 ? std::atof(argv[4]) : 2);
    std::fprintf(stderr, "usage: zk_program_live ping WINDOW | close WINDOW | bar X Y [SECONDS]\n");
    return 2;
}
