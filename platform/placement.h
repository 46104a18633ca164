#pragma once
// Placement of a borderless window: the stays-on-top band and the interactive move.

namespace zk {

class WindowPlacement {
public:
    virtual ~WindowPlacement() = default;
    // Joins the topmost band without moving, resizing or activating the window.
    virtual void MakeTopmost() = 0;
    virtual void ReleaseCapture() = 0;
    // Lets the user move the window with the left button held; returns when the
    // move has ended (or, where the system runs it by itself, once it has started).
    virtual void StartMove() = 0;
};

}  // namespace zk
