#include "platform/linux/qt/application.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QStyle>
#include <QStyleFactory>

#include <cstdio>
#include <cstdlib>

#include "platform/linux/qt/end_signals.h"
#include "platform/linux/qt/x11.h"

#include <xcb/xcb.h>

namespace zk::qtui {

namespace {

bool running = false;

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
    // Again here for a caller that made no thread yet and did not hold them itself.
    HoldEndSignals();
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

bool RunGoingOn() { return running; }

void KeepAliveDuringRun() {
    // Repaints of what was covered, the window manager's ping, the signals' watch:
    // input stays queued in the toolkit until the run ends, and handlers refuse
    // what else would reach them.
    if (running) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QtApplication::QtApplication()
    : signals_(std::make_unique<EndSignalWatch>([this](int signo) {
          if (running)
              held_ = held_ ? held_ : signo;
          else
              EndBy(signo);
      })) {}

QtApplication::~QtApplication() = default;

void QtApplication::BeginRun() { running = true; }

void QtApplication::EndRun() {
    // What the user clicked or typed meanwhile aimed at a window that has changed
    // under it: dropped, while paints and the rest go through. A close asked for
    // meanwhile is refused as well.
    SyncDisplay();
    InputSink sink;
    qApp->installEventFilter(&sink);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    qApp->removeEventFilter(&sink);
    running = false;
    // A signal that came during the run ends the program now that the file is done
    // and the label says how.
    if (!held_) held_ = signals_->Take();
    if (held_) EndBy(held_);
}

void QtApplication::End() {
    std::fflush(nullptr);
    // At once: no window closes in turn, no handler runs any more.
    std::_Exit(0);
}

void QtApplication::EndBy(int signo) {
    std::fflush(nullptr);
    // The status a shell gives a program that a signal ended.
    std::_Exit(128 + signo);
}

}  // namespace zk::qtui
