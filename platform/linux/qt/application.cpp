#include "platform/linux/qt/application.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QStyle>
#include <QStyleFactory>
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>

#include "platform/linux/qt/x11.h"

#include <xcb/xcb.h>

namespace zk::qtui {

namespace {

// Logout (SIGHUP), kill (SIGTERM) and Ctrl+C (SIGINT) must not cut a run short.
sigset_t EndSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    sigaddset(&set, SIGINT);
    return set;
}

void Mask(int how) {
    const sigset_t set = EndSignals();
    pthread_sigmask(how, &set, nullptr);
}

// Swallows pointer and key input while it is installed.
class InputSink final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::ContextMenu:
        case QEvent::HoverMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::NonClientAreaMouseMove: return true;
        default: return false;
        }
    }
};

bool XServerReachable() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) return false;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const bool up = c && xcb_connection_has_error(c) == 0;
    if (c) xcb_disconnect(c);
    return up;
}

}  // namespace

void PrepareQt() {
    // A write past the size limit fails with EFBIG and is reported, instead of
    // ending the program with the file half overwritten.
    signal(SIGXFSZ, SIG_IGN);
    Mask(SIG_BLOCK);
    // Staying above other windows and placing itself are refused to Wayland clients:
    // in a Wayland session with XWayland the window goes through X. Without an X
    // server it runs as a Wayland client, where the compositor moves it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && XServerReachable())
        qputenv("QT_QPA_PLATFORM", "xcb");
    if (qEnvironmentVariableIsEmpty("QT_ENABLE_HIGHDPI_SCALING"))
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    if (qEnvironmentVariableIsEmpty("QT_FONT_DPI")) qputenv("QT_FONT_DPI", "96");
    // The design draws system colours on fixed light backgrounds: a desktop's dark
    // palette, fonts or style sheet would make its texts vanish.
    QGuiApplication::setDesktopSettingsAware(false);
}

void StyleApplication() {
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(fusion);
        // The classic light palette, whatever the platform theme offers.
        QApplication::setPalette(fusion->standardPalette());
    }
}

void QtApplication::SetPointer(Pointer pointer) {
    const bool busy = pointer == Pointer::Hourglass;
    if (busy == busy_) return;
    busy_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
    // The destruction that follows runs without the event loop: show it now.
    FlushDisplay();
}

void QtApplication::Beep() {
    QApplication::beep();
    FlushDisplay();
}

void QtApplication::DoEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

QtApplication::QtApplication() { Mask(SIG_UNBLOCK); }

void QtApplication::BeginRun() { Mask(SIG_BLOCK); }

void QtApplication::EndRun() {
    // What the user clicked or typed meanwhile aimed at a window that has changed
    // under it: dropped, while paints and the rest go through.
    SyncDisplay();
    InputSink sink;
    qApp->installEventFilter(&sink);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    qApp->removeEventFilter(&sink);
    // A signal that came during the run ends the program now.
    Mask(SIG_UNBLOCK);
}

void QtApplication::End() {
    std::fflush(nullptr);
    // At once: no window closes in turn, no handler runs any more.
    std::_Exit(0);
}

}  // namespace zk::qtui
