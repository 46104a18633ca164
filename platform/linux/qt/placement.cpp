/*
 * Keeps a window on top and moves it with the pointer, through an event filter that sees the
 * window's mouse events before its own handlers do. The filter notes where each press lands and
 * StartMove measures from there, so the press has to come first. If the system does not take the
 * move, the filter repositions the window until the left button is up.
 */
#include "platform/linux/qt/placement.h"

#include <QMouseEvent>
#include <QWindow>

#include "platform/linux/qt/form_window.h"

namespace zk::qtui {

QtPlacement::QtPlacement(Surface& window) : window_(window) { window_.installEventFilter(this); }

QtPlacement::~QtPlacement() { window_.removeEventFilter(this); }

void QtPlacement::MakeTopmost() {
    QWindow* w = window_.windowHandle();
    // Before the native window exists the request is dropped, not kept for later.
    if (!w || (w->flags() & Qt::WindowStaysOnTopHint)) return;
    // QWindow::setFlags changes the hints of the existing native window; QWidget's
    // setWindowFlags would hide and re-create it.
    w->setFlags(w->flags() | Qt::WindowStaysOnTopHint);
}

void QtPlacement::ReleaseCapture() { window_.Router().ReleaseCapture(); }

void QtPlacement::StartMove() {
    QWindow* w = window_.windowHandle();
    if (w && w->startSystemMove()) return;
    moving_ = true;
    // A press at (510, 320) with the frame corner at (500, 300) gives (10, 20); a pointer at (530,
    // 350) then puts the corner at (520, 330).
    grip_ = pressedAt_ - window_.frameGeometry().topLeft();
}

bool QtPlacement::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window_) return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            pressedAt_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            return false;
        case QEvent::MouseMove: {
            if (!moving_) return false;
            auto* me = static_cast<QMouseEvent*>(event);
            if (me->buttons() & Qt::LeftButton) {
                window_.move(me->globalPosition().toPoint() - grip_);
                return true;  // the move is no pointer move over the face
            }
            // The left button is up though no release ended the move here, so the window stops
            // following.
            moving_ = false;
            return false;
        }
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) moving_ = false;
            return false;
        default: return false;
    }
}

}  // namespace zk::qtui
