#include "platform/linux/qt/application.h"

#include <QApplication>
#include <QStyleFactory>
#include <cstdio>
#include <cstdlib>

#include "platform/linux/qt/x11.h"

#include <xcb/xcb.h>

namespace zk::qtui {

namespace {

bool XServerReachable() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) return false;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const bool up = c && xcb_connection_has_error(c) == 0;
    if (c) xcb_disconnect(c);
    return up;
}

}  // namespace

void PrepareQt() {
    // Staying above other windows and placing itself are refused to Wayland clients:
    // in a Wayland session with XWayland the window goes through X. Without an X
    // server it runs as a Wayland client, where the compositor moves it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && XServerReachable())
        qputenv("QT_QPA_PLATFORM", "xcb");
    if (qEnvironmentVariableIsEmpty("QT_ENABLE_HIGHDPI_SCALING"))
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    if (qEnvironmentVariableIsEmpty("QT_FONT_DPI")) qputenv("QT_FONT_DPI", "96");
}

void StyleApplication() {
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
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

void QtApplication::End() {
    std::fflush(nullptr);
    // At once: no window closes in turn, no handler runs any more.
    std::_Exit(0);
}

}  // namespace zk::qtui
