#pragma once
// Placement of the borderless main window: the stays-on-top band, and the move that
// a left press on its face starts.

#include <QObject>
#include <QPoint>

#include "platform/placement.h"

namespace zk::qtui {

class Surface;

class QtPlacement final : public QObject, public WindowPlacement {
public:
    explicit QtPlacement(Surface& window);
    ~QtPlacement() override;

    // Asks the window manager for the above layer on the window as it is: the native
    // window is neither re-created nor moved.
    void MakeTopmost() override;
    // The press that starts a move makes no Click when it is released.
    void ReleaseCapture() override;
    // Hands the move to the window manager, which runs it until the button is
    // released; with no window manager, the window follows the pointer by itself.
    void StartMove() override;

    bool MovingByItself() const { return moving_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Surface& window_;
    QPoint pressedAt_;  // screen position of the last press on the window's face
    QPoint grip_;       // pointer minus window corner while moving by itself
    bool moving_ = false;
};

}  // namespace zk::qtui
